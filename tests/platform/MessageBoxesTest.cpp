#include "MessageBoxes.h"

#include <gtest/gtest.h>

TEST(MessageBoxes, LineBreaksShowAsTheyWereMeant)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a\r\r\nb", "a\n\nb"}, // the demonstration question: a blank line between
        {"a\r\rb", "a\n\nb"},   // the data folder's failure
        {"a\r\nb", "a\nb"},
        {"a\nb", "a\nb"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(messageDisplayText(QString::fromLatin1(text)), QString::fromLatin1(shown));
}
