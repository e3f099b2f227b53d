#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Platform {

/// The retry rhythm and the log of an analytics delivery that keeps failing, shared by the
/// threaded desktop delivery and the browser's: the delay doubles from the first retry delay up
/// to the longest while attempts fail, and the log hears one line when an outage starts and one
/// when it ends, so a collector that is down for an hour does not fill it.
class DeliveryOutage {
public:
    /// `shownUrl` is the endpoint as it may be logged (without its key).
    DeliveryOutage(std::string shownUrl, std::chrono::milliseconds firstRetryDelay,
                   std::chrono::milliseconds maxRetryDelay);

    /// Notes a failed attempt for `reason` and lengthens the delay. Returns the warning to log
    /// when this failure starts an outage, otherwise an empty string.
    std::string Failed(const std::string& reason);
    /// Notes a delivered batch and clears the delay. Returns the line to log when this ends an
    /// outage, otherwise an empty string.
    std::string Succeeded();

    /// How long to wait before the next attempt: 0 while nothing fails.
    std::chrono::milliseconds GetRetryDelay() const { return retryDelay; }

private:
    std::string shownUrl;
    std::chrono::milliseconds firstRetryDelay;
    std::chrono::milliseconds maxRetryDelay;
    std::chrono::milliseconds retryDelay{0};
    bool failing = false;
    std::int64_t failuresInRow = 0;
};

}  // namespace Platform
