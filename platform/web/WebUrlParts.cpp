#include "platform/analytics/UrlParts.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace Platform {

namespace {

// The browser's own URL parser; `what` 0 asks for the scheme, 1 the host, 2 the URL without
// credentials, query or fragment. A text that is no URL gives "!" and the parser's message.
// clang-format off
EM_JS(char*, velomire_url_part, (const char* url, int what), {
    let answer;
    try {
        const u = new URL(UTF8ToString(url));
        if (what === 0) answer = u.protocol.slice(0, -1).toLowerCase();
        else if (what === 1) answer = u.hostname;
        else { u.username = ""; u.password = ""; u.search = ""; u.hash = ""; answer = u.href; }
    } catch (e) {
        answer = "!" + (e && e.message ? e.message : String(e));
    }
    const size = lengthBytesUTF8(answer) + 1;
    const out = _malloc(size);
    stringToUTF8(answer, out, size);
    return out;
});
// clang-format on

std::string Take(char* text) {
    std::string value = text != nullptr ? text : "";
    std::free(text);
    return value;
}

}  // namespace

UrlParts UrlParts::Parse(const std::string& url) {
    UrlParts parts;
    std::string scheme = Take(velomire_url_part(url.c_str(), 0));
    if (!scheme.empty() && scheme.front() == '!') {
        parts.error = scheme.substr(1);
        return parts;
    }
    parts.scheme = scheme;
    parts.host = Take(velomire_url_part(url.c_str(), 1));
    return parts;
}

std::string UrlParts::WithoutSecrets(const std::string& url) {
    std::string shown = Take(velomire_url_part(url.c_str(), 2));
    return !shown.empty() && shown.front() == '!' ? std::string() : shown;
}

}  // namespace Platform
