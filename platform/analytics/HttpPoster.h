#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace Platform {

/// Posts one request body at a time over HTTP or HTTPS (libcurl), for the analytics delivery
/// thread. A post can be cut short from another thread, so shutting down never waits for a slow
/// or silent collector.
class HttpPoster {
public:
    /// How a post ended.
    struct Response {
        /// True when the collector answered at all (any status).
        bool answered = false;
        /// The HTTP status when answered, e.g. 200 or 503; 0 otherwise.
        long status = 0;
        /// Why there was no usable answer, e.g. "Connection refused"; never holds header values.
        std::string error;
        /// True when Interrupt cut the post short.
        bool interrupted = false;

        /// Answered with a 2xx status: the collector has the body.
        bool Accepted() const { return answered && status >= 200 && status < 300; }
    };

    HttpPoster();
    ~HttpPoster();
    HttpPoster(const HttpPoster&) = delete;
    HttpPoster& operator=(const HttpPoster&) = delete;

    /// Posts `body` to `url` with the extra `headers` ("Name: value"), giving up after `timeout`
    /// (connection included). Redirects are not followed. Blocks the calling thread.
    Response Post(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                  std::chrono::milliseconds timeout);
    /// From any thread: the running post, and every later one, returns at once as interrupted.
    void Interrupt();

private:
    void* multi;
    std::atomic<bool> interrupted{false};
};

}  // namespace Platform
