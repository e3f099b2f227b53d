#include "platform/engine/Log.h"

#include <cstdio>
#include <string>
#include <utility>

namespace Platform {

namespace {

struct LogState {
    LogLevel threshold = LogLevel::Warning;
    Log::Sink sink;
    int errors = 0;
};

LogState& State() {
    // Built on first use, so a log call made while other globals are still being constructed finds
    // it ready.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "log";
}

// Bytes of the valid UTF-8 sequence that starts at text[at]; 0 when none starts there (a stray
// continuation byte, an overlong form, a surrogate, a sequence cut short).
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned codePoint = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        codePoint = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        codePoint = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xc0u) != 0x80u) return 0;
        codePoint = (codePoint << 6) | (next & 0x3fu);
    }
    if (length == 3 && (codePoint < 0x800 || (codePoint >= 0xd800 && codePoint <= 0xdfff))) return 0;
    if (length == 4 && (codePoint < 0x10000 || codePoint > 0x10ffff)) return 0;
    return length;
}

void AppendHex(std::string& out, const char* prefix, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    out += prefix;
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
}

struct Escaped {
    std::string text;
    /// Characters in the whole input: code points, and each stray byte as one.
    std::size_t characters = 0;
    bool cut = false;
};

// The first `limit` characters of `text` made printable; with `quote` set, that quote and the
// backslash are escaped too, so the value reads back unambiguously between quotes.
Escaped Escape(std::string_view text, std::size_t limit, char quote) {
    Escaped e;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        const bool shown = e.characters < limit;
        ++e.characters;
        const auto byte = static_cast<unsigned char>(text[at]);
        if (!shown) {
            at += length == 0 ? 1 : length;
            continue;
        }
        if (length == 0) {
            AppendHex(e.text, "\\x", byte);
            ++at;
            continue;
        }
        if (length == 1) {
            if (byte == '\n') {
                e.text += "\\n";
            } else if (byte == '\r') {
                e.text += "\\r";
            } else if (byte == '\t') {
                e.text += "\\t";
            } else if (byte < 0x20 || byte == 0x7f) {
                AppendHex(e.text, "\\x", byte);
            } else {
                if (quote != 0 && (byte == static_cast<unsigned char>(quote) || byte == '\\')) e.text += '\\';
                e.text += static_cast<char>(byte);
            }
        } else if (length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0) {
            AppendHex(e.text, "\\u00", static_cast<unsigned char>(text[at + 1]));
        } else {
            e.text.append(text.substr(at, length));
        }
        at += length;
    }
    e.cut = e.characters > limit;
    return e;
}

// True when the line can be written as it is: short, and plain printable ASCII throughout.
bool AlreadyPrintable(std::string_view text) {
    if (text.size() > kMaxLineCharacters) return false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
    }
    return true;
}

}  // namespace

std::string Printable(std::string_view text) { return Escape(text, text.size(), 0).text; }

std::string PrintableLine(std::string_view text) {
    Escaped e = Escape(text, kMaxLineCharacters, 0);
    if (e.cut) e.text += "... (" + std::to_string(e.characters) + " characters in all)";
    return std::move(e.text);
}

std::string Clipped(std::string_view value) {
    Escaped e = Escape(value, kMaxQuotedCharacters, 0);
    if (e.cut) e.text += "... (" + std::to_string(e.characters) + " characters)";
    return std::move(e.text);
}

std::string Quoted(std::string_view value, char quote) {
    Escaped e = Escape(value, kMaxQuotedCharacters, quote);
    std::string out;
    out.reserve(e.text.size() + 32);
    out += quote;
    out += e.text;
    if (e.cut) out += "...";
    out += quote;
    if (e.cut) out += " (" + std::to_string(e.characters) + " characters)";
    return out;
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (level == LogLevel::Error) ++s.errors;
    if (!s.sink && level < s.threshold && level != LogLevel::Error) return;
    // Plain lines, the usual case, are written without a copy.
    std::string escaped;
    if (!AlreadyPrintable(message)) {
        escaped = PrintableLine(message);
        message = escaped;
    }
    if (s.sink) {
        s.sink(level, message);
        return;
    }
    // Errors always reach standard error; everything else stays off stdout, which carries results.
    std::fprintf(stderr, "velomire: %s: %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

void Log::SetThreshold(LogLevel level) { State().threshold = level; }
LogLevel Log::GetThreshold() { return State().threshold; }
void Log::SetSink(Sink sink) { State().sink = std::move(sink); }
int Log::ErrorCount() { return State().errors; }
void Log::ResetCounters() { State().errors = 0; }

}  // namespace Platform
