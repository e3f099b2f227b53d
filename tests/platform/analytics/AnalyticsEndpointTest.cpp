#include "platform/analytics/AnalyticsEndpoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::AnalyticsEndpoint;

TEST(AnalyticsEndpoint, TheCommandLineWinsOverTheEnvironmentAndBadValuesSayWhatAndWhere) {
    struct Case {
        const char* commandLine;
        const char* environmentUrl;
        const char* environmentKey;
        const char* url;
        const char* key;
        /// Words the error must hold; empty when there is no error.
        std::vector<std::string> error;
    };
    const std::vector<Case> cases = {
        {"", nullptr, nullptr, "", "", {}},
        {"", "", "abc", "", "abc", {}},
        {"http://127.0.0.1:9/e", "https://env.example/e", "k", "http://127.0.0.1:9/e", "k", {}},
        {"", "https://env.example/e", nullptr, "https://env.example/e", "", {}},
        {"ftp://files.example/e", nullptr, nullptr, "", "", {"ftp://files.example/e", "--analytics-url", "http"}},
        {"", "mailto:someone@example.org", nullptr, "", "", {"mailto:", "VELOMIRE_ANALYTICS_URL"}},
        {"collect.example/e", nullptr, nullptr, "", "", {"collect.example/e", "--analytics-url", "not a URL"}},
        {"http://:8080/e", nullptr, nullptr, "", "", {"http://:8080/e", "--analytics-url"}},
        {"https://ok.example/e", nullptr, "se cret", "", "", {"VELOMIRE_ANALYTICS_KEY", "position 3"}},
        {"https://ok.example/e", nullptr, "line\r\nX-Evil: 1", "", "", {"VELOMIRE_ANALYTICS_KEY"}},
    };
    for (const Case& c : cases) {
        std::string error;
        AnalyticsEndpoint endpoint =
            AnalyticsEndpoint::Resolve(c.commandLine, c.environmentUrl, c.environmentKey, error);
        const std::string label = std::string(c.commandLine) + " | " + (c.environmentUrl ? c.environmentUrl : "-") +
                                  " | " + (c.environmentKey ? c.environmentKey : "-");
        EXPECT_EQ(endpoint.url, c.url) << label;
        EXPECT_EQ(endpoint.key, c.key) << label;
        EXPECT_EQ(error.empty(), c.error.empty()) << label << ": " << error;
        for (const std::string& word : c.error)
            EXPECT_NE(error.find(word), std::string::npos) << label << ": " << error;
        // A key that is refused is still a secret.
        if (c.environmentKey != nullptr && c.environmentKey[0] != '\0') {
            EXPECT_EQ(error.find(c.environmentKey), std::string::npos) << error;
        }
    }
}

TEST(AnalyticsEndpoint, TheUrlShownInLogLinesHasNoCredentialsOrQuery) {
    AnalyticsEndpoint endpoint{"https://user:pa55@collect.example:8443/v1/events?token=abc#frag", "key"};
    std::string shown = endpoint.RedactedUrl();
    EXPECT_EQ(shown, "https://collect.example:8443/v1/events");
}

}  // namespace
