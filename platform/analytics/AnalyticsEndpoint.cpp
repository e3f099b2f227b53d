/*
 * Decides which collector URL and key to use and checks both before anything is sent.
 * FromEnvironment reads the variables and hands them to Resolve, which applies the precedence and
 * runs CheckUrl and then CheckKey. The first complaint ends in an empty endpoint, so a caller
 * never gets a half-usable one.
 */
#include "platform/analytics/AnalyticsEndpoint.h"

#include "platform/analytics/UrlParts.h"

#include <cstdlib>

namespace Platform {

namespace {

// Checks `url` and says what is wrong with it, naming where it came from; empty when usable.
std::string CheckUrl(const std::string& url, std::string_view source) {
    std::string where = "analytics URL '" + url + "' from " + std::string(source);
    UrlParts parts = UrlParts::Parse(url);
    if (!parts.error.empty()) return where + " is not a URL (" + parts.error + ")";
    const std::string& scheme = parts.scheme;
    if (scheme != "http" && scheme != "https") return where + " is not http:// or https://";
    if (parts.host.empty()) return where + " names no host";
    return {};
}

// Header values end at a line break, so one inside the key would let it write other headers.
std::string CheckKey(std::string_view key) {
    for (std::size_t i = 0; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        // Accepts visible ASCII only: space, control characters, DEL and bytes from 0x80 up are
        // refused. The reported position counts from 1, so "ab c" fails at position 3.
        if (c < 0x21 || c > 0x7e) {
            return std::string(AnalyticsEndpoint::KeyVariable) +
                   " holds a character that cannot go in an HTTP header (at " + "position " + std::to_string(i + 1) +
                   "; the key itself is not shown)";
        }
    }
    return {};
}

}  // namespace

std::string AnalyticsEndpoint::RedactedUrl() const {
    std::string shown = UrlParts::WithoutSecrets(url);
    return shown.empty() ? "(unreadable analytics URL)" : shown;
}

AnalyticsEndpoint AnalyticsEndpoint::FromEnvironment(std::string_view commandLineUrl, std::string& error) {
    return Resolve(commandLineUrl, std::getenv(UrlVariable), std::getenv(KeyVariable), error);
}

AnalyticsEndpoint AnalyticsEndpoint::Resolve(std::string_view commandLineUrl, const char* environmentUrl,
                                             const char* environmentKey, std::string& error) {
    AnalyticsEndpoint endpoint;
    std::string source;
    // A URL on the command line wins even if it turns out to be unusable; there is no fallback to
    // the environment. A variable set to an empty string counts as unset.
    if (!commandLineUrl.empty()) {
        endpoint.url = commandLineUrl;
        source = "--analytics-url";
    } else if (environmentUrl != nullptr && *environmentUrl != '\0') {
        endpoint.url = environmentUrl;
        source = std::string("the environment variable ") + UrlVariable;
    }
    error.clear();
    if (!endpoint.url.empty()) error = CheckUrl(endpoint.url, source);
    // The key is checked even when no URL is set, so a bad key is reported either way. An empty
    // key passes and leaves the field empty.
    if (error.empty() && environmentKey != nullptr) {
        error = CheckKey(environmentKey);
        if (error.empty()) endpoint.key = environmentKey;
    }
    if (!error.empty()) return {};
    return endpoint;
}

}  // namespace Platform
