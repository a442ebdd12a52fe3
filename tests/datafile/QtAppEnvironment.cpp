#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {
// One application object for the whole suite: event loops, queued calls and the message caption.
class QtAppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_datafile";
        static char* argv[] = {name, nullptr};
        m_app = new QGuiApplication(argc, argv);
        QGuiApplication::setApplicationDisplayName(QStringLiteral("KP36"));
    }
    void TearDown() override { delete m_app; }

private:
    QGuiApplication* m_app = nullptr;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);
} // namespace
