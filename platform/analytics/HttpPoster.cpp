/*
 * Sends one HTTP POST at a time through libcurl's multi interface, so that another thread can cut
 * it short. Post sets up a transfer, drives it in a loop and reports an answer, an error or an
 * interruption. Interrupt sets a flag that the loop checks and wakes its poll. The multi handle
 * lives as long as the object and serves every Post, while the easy handle and header list belong
 * to one call.
 */
#include "platform/analytics/HttpPoster.h"

#include <curl/curl.h>

#include <memory>

namespace Platform {

namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The collector's answer body carries nothing the client needs.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// curl_slist_append gives back null, keeping the list, when it runs out of memory.
bool Append(HeaderList& list, const std::string& header) {
    curl_slist* grown = curl_slist_append(list.get(), header.c_str());
    if (grown == nullptr) return false;
    // A non-empty list keeps its head when it grows, so `grown` may be the pointer already owned.
    // Without the release, reset would free the list it has just been given.
    static_cast<void>(list.release());
    list.reset(grown);
    return true;
}

// Wakes the poll at least this often, so an interrupt that races the wake-up call is still seen.
constexpr int kPollMilliseconds = 100;

}  // namespace

HttpPoster::HttpPoster() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // May be null when memory runs out; Post and Interrupt check for that.
    multi = curl_multi_init();
}

HttpPoster::~HttpPoster() {
    curl_multi_cleanup(Multi(multi));
    curl_global_cleanup();
}

void HttpPoster::Interrupt() {
    // Set before the wake-up, so the woken loop finds it. Nothing here clears it: every later Post
    // returns as interrupted.
    interrupted = true;
    if (multi != nullptr) curl_multi_wakeup(Multi(multi));
}

HttpPoster::Response HttpPoster::Post(const std::string& url, const std::string& body,
                                      const std::vector<std::string>& headers, std::chrono::milliseconds timeout) {
    Response response;
    if (interrupted) {
        response.interrupted = true;
        response.error = "interrupted";
        return response;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (multi == nullptr || !easy) {
        response.error = "cannot set up an HTTP transfer (out of memory)";
        return response;
    }
    HeaderList list;
    // Without "Expect:" curl waits for a "100 Continue" that many small collectors never send.
    bool listed = Append(list, "Content-Type: application/json") && Append(list, "Expect:");
    for (const std::string& header : headers) listed = listed && Append(list, header);
    if (!listed) {
        response.error = "cannot set up the request headers (out of memory)";
        return response;
    }

    char errorText[CURL_ERROR_SIZE] = {};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // curl keeps this pointer and does not copy the data, so `body` must stay unchanged until the
    // transfer is over. The explicit size below saves curl from looking for a terminating zero.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list.get());
    // This limit covers the whole transfer, connecting included, so the equal connect limit below
    // adds no time to it.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    // Keeps curl from using signals for timeouts, which would be unsafe in a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);

    CURLM* m = Multi(multi);
    if (curl_multi_add_handle(m, e) != CURLM_OK) {
        response.error = "cannot start an HTTP transfer";
        return response;
    }
    CURLcode result = CURLE_OK;
    bool finished = false;
    while (!finished) {
        if (interrupted) {
            response.interrupted = true;
            break;
        }
        int running = 0;
        CURLMcode code = curl_multi_perform(m, &running);
        if (code != CURLM_OK) {
            response.error = curl_multi_strerror(code);
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == e) {
                // Copied out at once, because the message is no longer valid after the handle is
                // removed from the multi handle.
                result = message->data.result;
                finished = true;
            }
        }
        // Returns early on network activity or a wake-up, so the poll interval only bounds how
        // late an unnoticed interrupt is seen.
        if (!finished) curl_multi_poll(m, nullptr, 0, kPollMilliseconds, nullptr);
    }
    // Every way out of the loop comes through here: the easy handle must leave the multi handle
    // before its owner cleans it up.
    curl_multi_remove_handle(m, e);

    if (response.interrupted) {
        response.error = "interrupted";
        return response;
    }
    // The loop ended on a multi-handle error, whose text is already in the response.
    if (!finished) return response;
    if (result != CURLE_OK) {
        // curl does not fill the buffer for every error, so the general text for the code stands
        // in when it is empty.
        response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        return response;
    }
    // Any HTTP status counts as answered, even 500; whether it means success is left to Accepted.
    response.answered = true;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

}  // namespace Platform
