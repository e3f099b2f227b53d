/*
 * Exercises a callable wrapper with inline storage through copies, moves, reassignment and
 * clearing. A counting lambda shows which state each copy holds, and a shared_ptr's use count
 * shows how many captures are alive.
 */
#include "platform/tween/InplaceFunction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace Platform {
namespace {

using Counter = InplaceFunction<int(), 48>;

TEST(InplaceFunctionTest, CopiesCarryTheirOwnState) {
    Counter a = [n = 0]() mutable { return ++n; };
    EXPECT_EQ(a(), 1);
    // The copy starts from n = 1 and counts to 3 on its own, while the next call of a gives 2.
    Counter b = a;
    EXPECT_EQ(b(), 2);
    EXPECT_EQ(b(), 3);
    EXPECT_EQ(a(), 2);
    Counter c = std::move(b);
    EXPECT_FALSE(static_cast<bool>(b));  // NOLINT(bugprone-use-after-move): a moved-from function is empty
    EXPECT_EQ(c(), 4);
}

TEST(InplaceFunctionTest, CapturedObjectsAreReleasedExactlyOnce) {
    auto token = std::make_shared<int>(7);
    {
        InplaceFunction<int(int), 48> f = [token](int x) { return *token + x; };
        EXPECT_EQ(token.use_count(), 2);
        InplaceFunction<int(int), 48> copy = f;
        EXPECT_EQ(token.use_count(), 3);
        InplaceFunction<int(int), 48> moved = std::move(copy);
        EXPECT_EQ(token.use_count(), 3);
        EXPECT_EQ(moved(1), 8);
        // Assigning drops the capture f held and copies the one in moved, so the count stays at 3.
        f = moved;
        EXPECT_EQ(token.use_count(), 3);
        moved = nullptr;
        EXPECT_EQ(token.use_count(), 2);
        f.Reset();
        EXPECT_EQ(token.use_count(), 1);
        // A function emptied by Reset can be filled again.
        f = [token](int x) { return x - *token; };
        EXPECT_EQ(f(10), 3);
    }
    EXPECT_EQ(token.use_count(), 1);
}

TEST(InplaceFunctionTest, CallingAnEmptyFunctionThrows) {
    InplaceFunction<void(), 48> empty;
    EXPECT_FALSE(static_cast<bool>(empty));
    EXPECT_THROW(empty(), std::bad_function_call);
}

}  // namespace
}  // namespace Platform
