// The hand-over from worker threads to the receiver's thread (core/HandOver.h), which the broker's
// publisher and link, the alarm command and the data file's failure relay are built on.
#include "core/HandOver.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <utility>
#include <vector>

namespace {
// Takes the numbers worker threads offer, in the order taken, counting the calls that brought them.
class Receiver : public QObject
{
    Q_OBJECT
public:
    void offer(int value)
    {
        handOver.offer([value](std::vector<int>& slot) { slot.push_back(value); });
    }
    void decline()
    {
        handOver.offer([](std::vector<int>&) { return false; });
    }

    Q_INVOKABLE void take()
    {
        ++calls;
        const std::vector<int> batch =
            handOver.take([](std::vector<int>& slot) { return std::exchange(slot, {}); });
        taken.insert(taken.end(), batch.begin(), batch.end());
    }

    HandOver<std::vector<int>> handOver{this, "take"};
    std::vector<int> taken;
    int calls = 0;
};

std::vector<int> range(int from, int to)
{
    std::vector<int> numbers(static_cast<std::size_t>(to - from));
    std::iota(numbers.begin(), numbers.end(), from);
    return numbers;
}
} // namespace

// Offers made while the receiver's thread is busy cost one call, which takes them all in order; an offer
// after that call asks for another; an offer that declines asks for none.
TEST(HandOver, OneCallTakesWhatWasOfferedMeanwhile)
{
    Receiver r;
    std::thread([&] {
        for (int i = 0; i < 1000; ++i)
            r.offer(i);
        r.decline();
    }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.taken, range(0, 1000));

    std::thread([&] { r.offer(1000); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(r.calls, 2);
    EXPECT_EQ(r.taken, range(0, 1001));

    std::thread([&] { r.decline(); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(r.calls, 2);
}

// Two threads offer while the receiver takes: nothing is lost or taken twice and each thread's order is
// kept. Under the thread sanitizer this is the hand-over's race test.
TEST(HandOver, OffersWhileTakingLoseNothing)
{
    constexpr int kEach = 20000;
    Receiver r;
    const auto offerFrom = [&r](int first) {
        for (int i = first; i < first + kEach; ++i)
            r.offer(i);
    };
    std::thread a(offerFrom, 0);
    std::thread b(offerFrom, kEach);
    EXPECT_TRUE(waitFor([&] { return r.taken.size() >= std::size_t{2} * kEach; }, 60000));
    a.join();
    b.join();
    QCoreApplication::processEvents();

    std::vector<int> fromA;
    std::vector<int> fromB;
    for (const int v : r.taken)
        (v < kEach ? fromA : fromB).push_back(v);
    EXPECT_EQ(fromA, range(0, kEach));
    EXPECT_EQ(fromB, range(kEach, 2 * kEach));
    EXPECT_LE(r.calls, 2 * kEach);
}

#include "HandOverTest.moc"
