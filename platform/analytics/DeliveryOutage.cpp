/*
 * Tracks a run of failed deliveries: Failed lengthens the delay and Succeeded resets it, and each
 * returns text only when the state changes between working and failing.
 */
#include "platform/analytics/DeliveryOutage.h"

#include <algorithm>
#include <utility>

namespace Platform {

namespace {

std::string Seconds(std::chrono::milliseconds delay) {
    std::string text = std::to_string(delay.count() / 1000.0);
    // "60.000000" reads as "60", "0.250000" as "0.25".
    text.erase(text.find_last_not_of('0') + 1);
    // Trimming the zeros stops at the decimal point, so a whole number such as "60." still has to
    // lose it.
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

DeliveryOutage::DeliveryOutage(std::string url, std::chrono::milliseconds first, std::chrono::milliseconds max)
    : shownUrl(std::move(url)), firstRetryDelay(first), maxRetryDelay(max) {}

std::string DeliveryOutage::Failed(const std::string& reason) {
    ++failuresInRow;
    // With a first delay of 1 s and a cap of 60 s, failures in a row give 1, 2, 4, 8, 16, 32 and
    // then 60 s.
    retryDelay = retryDelay.count() == 0 ? firstRetryDelay : std::min(retryDelay * 2, maxRetryDelay);
    if (failing) return {};
    failing = true;
    return "analytics delivery to " + shownUrl + " failed (" + reason +
           "); the events stay in the outbox and are retried, at most " + Seconds(maxRetryDelay) + " s apart";
}

std::string DeliveryOutage::Succeeded() {
    std::string line;
    if (failing) {
        line = "analytics delivery to " + shownUrl + " works again after " + std::to_string(failuresInRow) +
               " failed attempts";
    }
    failing = false;
    failuresInRow = 0;
    retryDelay = std::chrono::milliseconds{0};
    return line;
}

}  // namespace Platform
