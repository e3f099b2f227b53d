#pragma once

#include <string>

namespace Platform {

/// The pieces of a URL the analytics endpoint checks, read by the platform's own URL parser
/// (libcurl's on the desktop, the browser's in a web page).
struct UrlParts {
    /// Why the text is not a URL, e.g. "Bad scheme"; empty when it parsed.
    std::string error;
    /// Lower-case scheme without "://", e.g. "https".
    std::string scheme;
    /// Host name or address, e.g. "127.0.0.1"; empty when the URL names none.
    std::string host;

    /// Parses `url`.
    static UrlParts Parse(const std::string& url);
    /// `url` without user name, password, query or fragment; empty when it does not parse.
    static std::string WithoutSecrets(const std::string& url);
};

}  // namespace Platform
