#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace AnalyticsTest {

/// An analytics collector on 127.0.0.1 inside the test process. It answers each request as its
/// script says (status, and whether to hold the answer until Release), then 200. Every request
/// is kept with its parsed body and the key header.
class LoopbackCollector {
public:
    struct Answer {
        int status = 200;
        /// Keep the connection waiting until Release (or Stop).
        bool hold = false;
    };

    // A request moves only between the server's handler and the test, where an exception would
    // fail the test anyway.
    struct Request {  // NOLINT(bugprone-exception-escape)
        nlohmann::ordered_json body;
        std::string key;
        bool hasKey = false;
        std::string contentType;
        int answeredWith = 0;
    };

    static constexpr auto kWait = std::chrono::seconds(20);

    /// Listens on a free port when `port` is 0, else on `port`.
    explicit LoopbackCollector(std::vector<Answer> script = {}, int port = 0) : script(std::move(script)) {
        // One request per connection: a kept-alive connection would hold Stop for its whole timeout.
        server.set_keep_alive_max_count(1);
        server.Post("/events", [this](const httplib::Request& request, httplib::Response& response) {
            Handle(request, response);
        });
        boundPort =
            port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
        if (boundPort <= 0) return;
        listener = std::thread([this] { server.listen_after_bind(); });
        // A stop before the accept loop runs would be ignored and the loop would never end.
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (!server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    ~LoopbackCollector() { Stop(); }
    LoopbackCollector(const LoopbackCollector&) = delete;
    LoopbackCollector& operator=(const LoopbackCollector&) = delete;

    bool Listening() const { return boundPort > 0; }
    int Port() const { return boundPort; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(boundPort) + "/events"; }

    /// Waits (bounded) until `count` requests have arrived; true if they did.
    bool WaitForRequests(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kWait, [&] { return requests.size() >= count; });
    }
    /// Waits (bounded) until a held request is waiting for Release.
    bool WaitForHeld() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kWait, [&] { return holding > 0; });
    }
    /// Lets every held request answer.
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
    void Stop() {
        Release();
        if (listener.joinable()) {
            server.stop();
            listener.join();
        }
    }
    std::vector<Request> Requests() const {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }

private:
    void Handle(const httplib::Request& request, httplib::Response& response) {
        Request seen;
        seen.body = nlohmann::ordered_json::parse(request.body, nullptr, false);
        seen.hasKey = request.has_header("X-Velomire-Key");
        seen.key = request.get_header_value("X-Velomire-Key");
        seen.contentType = request.get_header_value("Content-Type");
        std::unique_lock<std::mutex> lock(mutex);
        Answer answer = requests.size() < script.size() ? script[requests.size()] : Answer{};
        seen.answeredWith = answer.status;
        requests.push_back(std::move(seen));
        changed.notify_all();
        if (answer.hold) {
            ++holding;
            changed.notify_all();
            changed.wait_for(lock, kWait, [&] { return released; });
            --holding;
        }
        response.status = answer.status;
        response.set_content("{}", "application/json");
    }

    httplib::Server server;
    std::vector<Answer> script;
    int boundPort = -1;
    std::thread listener;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<Request> requests;
    int holding = 0;
    bool released = false;
};

}  // namespace AnalyticsTest
