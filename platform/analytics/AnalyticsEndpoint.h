#pragma once

#include <string>
#include <string_view>

namespace Platform {

/// Where analytics events are delivered and with which application key. The key travels only in
/// the request header KeyHeader: it is never written to a log line, the database or any file.
struct AnalyticsEndpoint {
    /// The environment variable read when the command line names no URL.
    static constexpr const char* UrlVariable = "VELOMIRE_ANALYTICS_URL";
    /// The environment variable that holds the application key.
    static constexpr const char* KeyVariable = "VELOMIRE_ANALYTICS_KEY";
    /// The request header that carries the key.
    static constexpr std::string_view KeyHeader = "X-Velomire-Key";

    /// The collector, e.g. "https://collect.example.org/v1/events"; empty: nothing is delivered.
    std::string url;
    /// The application key; empty: no key header is sent.
    std::string key;

    /// True when there is a collector to deliver to.
    bool IsSet() const { return !url.empty(); }
    /// The URL without user name, password, query or fragment, fit for a log line.
    std::string RedactedUrl() const;

    /// `commandLineUrl` (from --analytics-url) when not empty, else $VELOMIRE_ANALYTICS_URL; the
    /// key from $VELOMIRE_ANALYTICS_KEY. Neither set: an endpoint that delivers nothing. A value
    /// that cannot be used gives an empty endpoint and one line in `error` saying what is wrong
    /// where, e.g. "analytics URL 'ftp://x/' from --analytics-url is not http:// or https://".
    static AnalyticsEndpoint FromEnvironment(std::string_view commandLineUrl, std::string& error);
    /// The same from given values; a null pointer is an unset variable.
    static AnalyticsEndpoint Resolve(std::string_view commandLineUrl, const char* environmentUrl,
                                     const char* environmentKey, std::string& error);
};

}  // namespace Platform
