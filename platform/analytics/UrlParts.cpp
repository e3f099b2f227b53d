/*
 * Parses URLs with libcurl's URL API, without any network access, and holds each parser handle in
 * a UrlHandle so that early returns free it too.
 */
#include "platform/analytics/UrlParts.h"

#include <curl/curl.h>

#include <memory>

namespace Platform {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// A part the URL lacks comes back as an empty string. libcurl allocates the text, so it is copied
// and then released with curl_free.
std::string Part(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) return {};
    std::string text = value;
    curl_free(value);
    return text;
}

}  // namespace

UrlParts UrlParts::Parse(const std::string& url) {
    UrlParts parts;
    UrlHandle handle(curl_url());
    if (!handle) {
        parts.error = "out of memory";
        return parts;
    }
    // The flag accepts schemes this libcurl cannot transfer, so judging the scheme is left to the
    // caller.
    CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (code != CURLUE_OK) {
        parts.error = curl_url_strerror(code);
        return parts;
    }
    parts.scheme = Part(handle.get(), CURLUPART_SCHEME);
    parts.host = Part(handle.get(), CURLUPART_HOST);
    return parts;
}

std::string UrlParts::WithoutSecrets(const std::string& url) {
    UrlHandle handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return {};
    }
    // Setting a part to null removes it, and the final Part call reassembles the URL from what is
    // left.
    curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(handle.get(), CURLUPART_QUERY, nullptr, 0);
    curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
    return Part(handle.get(), CURLUPART_URL);
}

}  // namespace Platform
