// One GUI application object for a whole suite, created before its first test (headless under
// QT_QPA_PLATFORM=offscreen): composed images need fonts, and event loops, timers and queued calls need
// an application. Message boxes take the product name as their caption.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {
class GuiAppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "kp36-tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
        QGuiApplication::setApplicationDisplayName(QStringLiteral("KP36"));
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment);
} // namespace
