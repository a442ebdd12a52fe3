#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

// The alarm's sound must keep the one format it was made for.
TEST(WarningSound, PcmMono11025Hz8BitWithOneDataChunk)
{
    Q_INIT_RESOURCE(resources);
    QFile file(QStringLiteral(":/warning.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    ASSERT_EQ(wav.size(), 57706);
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    EXPECT_EQ(wav.mid(0, 4), "RIFF");
    EXPECT_EQ(u32(4), 57706u - 8);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);    // fmt chunk size
    EXPECT_EQ(u16(20), 1u);     // PCM
    EXPECT_EQ(u16(22), 1u);     // mono
    EXPECT_EQ(u32(24), 11025u); // samples per second
    EXPECT_EQ(u32(28), 11025u); // bytes per second
    EXPECT_EQ(u16(32), 1u);     // block alignment
    EXPECT_EQ(u16(34), 8u);     // bits per sample
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(40), 57662u);
}
