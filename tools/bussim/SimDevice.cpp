#include "SimDevice.h"

#include <algorithm>
#include <cmath>

namespace {

// Alarm limits the devices come with: 75 and 70 °C.
constexpr std::uint8_t kStoredTh = 0x4B;
constexpr std::uint8_t kStoredTl = 0x46;
// Bits of a DS18B20's configuration byte: R1 R0 are written, the others read as 1 (bit 7 as 0).
constexpr std::uint8_t kResolutionBits = 0x60;
constexpr std::uint8_t kFixedConfigBits = 0x1F;
// A genuine DS18B20's byte 6: kPowerUpByte6 from power-up, kByte6Base - (LSB & kLowNibble) after a
// conversion.
constexpr std::uint8_t kPowerUpByte6 = 0x0C;
constexpr std::uint8_t kByte6Base = 0x10;
constexpr std::uint8_t kLowNibble = 0x0F;

// Conversion times: a DS18B20 doubles its 93.75 ms with each bit of resolution past 9; a DS18S20 always
// takes its 750 ms, and so does a clone fixed at 12 bits.
constexpr std::int64_t kNineBitMicros = 93'750;
constexpr std::int64_t kDs18s20Micros = 750'000;
constexpr std::int64_t kTwelveBitMicros = 750'000;
// COPY SCRATCHPAD: the EEPROM write time (tWR, 10 ms at most).
constexpr std::int64_t kCopyMicros = 10'000;
// The configuration byte a DS18B20 leaves the factory with (12 bits), which a fixed clone always reads.
constexpr std::uint8_t kTwelveBitConfig = 0x7F;
// A DS18S20 has no configuration byte: its scratchpad reads 0xFF there.
constexpr std::uint8_t kNoConfig = 0xFF;
// What a clone powering up at 25 °C shows instead of 85 °C.
constexpr std::uint8_t kPowerUp25Lsb = 0x90;
constexpr std::uint8_t kPowerUp25Msb = 0x01;

constexpr std::uint8_t kReadRom = 0x33;
constexpr std::uint8_t kSkipRom = 0xCC;
constexpr std::uint8_t kMatchRom = 0x55;
constexpr std::uint8_t kSearchRom = 0xF0;
constexpr std::uint8_t kConvertT = 0x44;
constexpr std::uint8_t kReadScratchpad = 0xBE;
constexpr std::uint8_t kWriteScratchpad = 0x4E;
constexpr std::uint8_t kReadPowerSupply = 0xB4;
constexpr std::uint8_t kCopyScratchpad = 0x48;
constexpr std::uint8_t kRecallEeprom = 0xB8;

// Each model's usual serial number; the others of a bus step through the low 32 bits from there (an odd
// step visits every value), keeping bytes 5 and 6 as that family's parts have them.
struct ModelRow
{
    SimDevice::Model model;
    const char* name;
    std::uint8_t family;
    std::uint64_t serial;
};
constexpr ModelRow kModels[] = {
    {SimDevice::Model::DS18B20, "DS18B20", 0x28, 0x0000'08C1'A2B3},
    {SimDevice::Model::DS18S20, "DS18S20", 0x10, 0x0008'0277'4C1D},
    {SimDevice::Model::Unknown, "Unknown", 0x01, 0x0000'1A2B'3C4D},
    {SimDevice::Model::DS2401, "DS2401", 0x01, 0x0000'5E1F'0A2C},
    {SimDevice::Model::DS2408, "DS2408", 0x29, 0x0000'0B3D'7A11},
};
constexpr std::uint64_t kSerialStep = 0x9E37'79B1;
constexpr std::uint64_t kLow32 = 0xFFFF'FFFF;

const ModelRow& rowOf(SimDevice::Model model)
{
    return *std::find_if(std::begin(kModels), std::end(kModels),
                         [model](const ModelRow& r) { return r.model == model; });
}

} // namespace

SimDevice::SimDevice(Model model, const Rom& rom) : m_model(model), m_rom(rom)
{
    m_eeprom = {kStoredTh, kStoredTl, model == Model::DS18B20 ? kTwelveBitConfig : kNoConfig};
    powerUp();
}

std::uint8_t SimDevice::family(Model model)
{
    return rowOf(model).family;
}

const char* SimDevice::modelName(Model model)
{
    return rowOf(model).name;
}

std::optional<SimDevice::Model> SimDevice::modelNamed(std::string_view name)
{
    for (const ModelRow& row : kModels) {
        if (name == row.name)
            return row.model;
    }
    return std::nullopt;
}

SimDevice::Rom SimDevice::defaultRom(Model model, std::uint32_t ordinal)
{
    const ModelRow& row = rowOf(model);
    const std::uint64_t serial = (row.serial & ~kLow32) | ((row.serial + ordinal * kSerialStep) & kLow32);
    Rom rom{row.family};
    for (int i = 1; i <= 6; ++i)
        rom[i] = static_cast<std::uint8_t>(serial >> (8 * (i - 1)));
    rom[7] = crc8(std::span(rom).first(7));
    return rom;
}

std::uint8_t SimDevice::crc8(std::span<const std::uint8_t> bytes)
{
    std::uint8_t crc = 0;
    for (std::uint8_t byte : bytes) {
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = (crc ^ byte) & 1;
            crc >>= 1;
            if (mix)
                crc ^= 0x8C;
            byte >>= 1;
        }
    }
    return crc;
}

std::int64_t SimDevice::conversionMicros() const
{
    if (m_model == Model::DS18S20)
        return kDs18s20Micros;
    if (m_fixed12)
        return kTwelveBitMicros;
    return kNineBitMicros << ((m_pad[4] >> 5) & 3);
}

// ---- on the bus ----

void SimDevice::reset()
{
    m_bitsIn = 0;
    m_shiftIn = 0;
    m_sendBits.clear();
    m_phase = Phase::RomCommand;
}

bool SimDevice::drive(bool release, TimePoint at) const
{
    if (!release)
        return false;
    switch (m_phase) {
    case Phase::Sending:
        return m_sendBits[m_sendPos];
    case Phase::Search:
        if (m_searchStep == 2)
            return true; // the master writes its choice
        return searchBit() != (m_searchStep == 1);
    case Phase::Converting:
        return !(m_converting && at < m_convertEnd);
    default:
        return true;
    }
}

bool SimDevice::sample(bool level, const Slot& slot)
{
    switch (m_phase) {
    case Phase::Sending:
        if (++m_sendPos == m_sendBits.size())
            m_phase = Phase::Idle;
        return false;
    case Phase::Search:
        if (m_searchStep < 2) {
            ++m_searchStep;
            return false;
        }
        m_searchStep = 0;
        // A device whose bit is not the path taken drops out until the next reset; so does the one that
        // gave its last bit.
        if (level != searchBit() || ++m_searchBit == 64)
            m_phase = Phase::Idle;
        return false;
    case Phase::Idle:
    case Phase::Converting:
        return false;
    default:
        break;
    }
    m_shiftIn = static_cast<std::uint8_t>((m_shiftIn >> 1) | (level ? 0x80 : 0));
    if (++m_bitsIn < 8)
        return false;
    m_bitsIn = 0;
    const bool wasFunction = m_phase == Phase::FunctionCommand;
    const bool wasCopying = m_copying;
    onByte(m_shiftIn, slot);
    return wasFunction && (m_phase == Phase::Converting || (m_copying && !wasCopying));
}

void SimDevice::settle(TimePoint at)
{
    if (m_converting && at >= m_convertEnd) {
        m_converting = false;
        measure();
    }
    if (m_copying && at >= m_copyEnd)
        endCopy();
}

void SimDevice::endCopy()
{
    m_copying = false;
    ++m_eepromWrites;
    // The cells' wear, unlike the record of writes, stays when the records are cleared.
    if (m_fewWrites && ++m_wear > kFewEepromWrites)
        return; // worn out: the cells keep what they last took
    m_eeprom[0] = m_pad[2];
    m_eeprom[1] = m_pad[3];
    if (m_model == Model::DS18B20)
        m_eeprom[2] = m_pad[4];
}

void SimDevice::recallEeprom()
{
    m_pad[2] = m_eeprom[0];
    m_pad[3] = m_eeprom[1];
    if (m_model == Model::DS18B20)
        m_pad[4] = configurationOf(m_eeprom[2]);
    m_pad[8] = crc8(std::span(m_pad).first(8));
}

std::uint8_t SimDevice::configurationOf(std::uint8_t written) const
{
    if (m_fixed12)
        return kTwelveBitConfig;
    return static_cast<std::uint8_t>((written & kResolutionBits) | kFixedConfigBits);
}

void SimDevice::onByte(std::uint8_t byte, const Slot& slot)
{
    switch (m_phase) {
    case Phase::RomCommand:
        if (byte == kReadRom) {
            queueReadOut(romAnswer());
        } else if (byte == kSkipRom) {
            m_phase = Phase::FunctionCommand;
        } else if (byte == kMatchRom) {
            m_received.clear();
            m_phase = Phase::MatchRom;
        } else if (byte == kSearchRom) {
            m_searchRom = onTheWire(romAnswer());
            m_searchBit = 0;
            m_searchStep = 0;
            m_phase = Phase::Search;
        } else {
            m_phase = Phase::Idle;
        }
        break;
    case Phase::MatchRom:
        m_received.push_back(byte);
        if (m_received.size() == m_rom.size()) {
            const bool mine = std::equal(m_rom.begin(), m_rom.end(), m_received.begin());
            m_matches += mine ? 1 : 0;
            m_phase = mine ? Phase::FunctionCommand : Phase::Idle;
        }
        break;
    case Phase::FunctionCommand:
        m_phase = Phase::Idle;
        if (isThermometer())
            function(byte, slot);
        break;
    case Phase::Receiving:
        storeWrittenByte(m_received.size(), byte);
        m_received.push_back(byte);
        if (m_received.size() == m_expected) {
            m_writes.push_back(m_received);
            m_phase = Phase::Idle;
        }
        break;
    default:
        break;
    }
}

void SimDevice::function(std::uint8_t byte, const Slot& slot)
{
    m_commandLog.push_back(byte);
    if (byte == kConvertT) {
        ++m_conversions;
        const auto length = std::chrono::microseconds(
            std::llround(static_cast<double>(conversionMicros()) * std::max(slot.conversionScale, 0.0)));
        m_converting = true;
        m_convertEnd = slot.at + length;
        m_phase = Phase::Converting; // it ends when the bus settles it, having seen to its supply
    } else if (byte == kReadScratchpad) {
        // The raw generator's output, unlike the standard distributions, is the same everywhere.
        if (m_dipPercent > 0 && m_dips() % 100 < static_cast<unsigned>(m_dipPercent))
            powerUpScratchpad();
        queueReadOut(m_pad);
    } else if (byte == kWriteScratchpad) {
        m_received.clear();
        m_expected = m_model == Model::DS18B20 ? 3 : 2;
        m_phase = Phase::Receiving;
    } else if (byte == kCopyScratchpad) {
        const auto length = std::chrono::microseconds(
            std::llround(static_cast<double>(kCopyMicros) * std::max(slot.conversionScale, 0.0)));
        m_copying = true;
        m_copyEnd = slot.at + length; // it ends when the bus settles it, having seen to its supply
    } else if (byte == kRecallEeprom) {
        // Done well within the read slot that may follow, which then reads 1.
        recallEeprom();
    } else if (byte == kReadPowerSupply) {
        // One read slot: a parasite-powered device pulls it low.
        m_sendBits.assign(1, !m_parasite);
        m_sendPos = 0;
        m_phase = Phase::Sending;
    }
}

bool SimDevice::searchBit() const
{
    return (m_searchRom.at(static_cast<std::size_t>(m_searchBit / 8)) >> (m_searchBit % 8)) & 1;
}

SimDevice::Rom SimDevice::romAnswer()
{
    if (!m_garbageRom)
        return m_rom;
    Rom rom{};
    const std::uint64_t bits = m_garbage();
    for (std::size_t i = 0; i < rom.size(); ++i)
        rom[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return rom;
}

std::vector<std::uint8_t> SimDevice::onTheWire(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> wire(bytes.begin(), bytes.end());
    if (m_flips != 0) {
        wire[1] ^= 0x08;
        if (m_flips > 0)
            --m_flips;
    }
    if (m_crcDamage != 0) {
        wire.back() ^= 0xFF;
        if (m_crcDamage > 0)
            --m_crcDamage;
    }
    return wire;
}

void SimDevice::queueReadOut(std::span<const std::uint8_t> bytes)
{
    m_sendBits.clear();
    for (std::uint8_t b : onTheWire(bytes)) {
        for (int bit = 0; bit < 8; ++bit)
            m_sendBits.push_back((b >> bit) & 1);
    }
    m_sendPos = 0;
    m_phase = Phase::Sending;
}

void SimDevice::measure()
{
    if (std::isnan(m_temperature))
        return; // the scratchpad was set byte by byte: keep it as given
    if (m_model == Model::DS18B20) {
        // Resolution bits R1 R0: 9..12 bits; the bits below the resolution read as 0.
        const int resolution = 9 + ((m_pad[4] >> 5) & 3);
        auto raw = static_cast<std::int16_t>(std::lround(m_temperature * 16));
        raw = static_cast<std::int16_t>(raw & ~((1 << (12 - resolution)) - 1));
        m_pad[0] = static_cast<std::uint8_t>(raw & 0xFF);
        m_pad[1] = static_cast<std::uint8_t>((raw >> 8) & 0xFF);
        m_pad[6] = m_cloneByte6.value_or(static_cast<std::uint8_t>(kByte6Base - (m_pad[0] & kLowNibble)));
    } else if (m_model == Model::DS18S20) {
        // Half degrees in bytes 0-1, and COUNT_REMAIN so that
        // T = (half >> 1) - 0.25 + (COUNT_PER_C - COUNT_REMAIN) / COUNT_PER_C, with COUNT_PER_C = 16.
        const auto half = static_cast<int>(std::floor(m_temperature * 2 + 0.5));
        const int whole = half >> 1;
        const long remain = 16 - std::lround((m_temperature - whole + 0.25) * 16);
        m_pad[0] = static_cast<std::uint8_t>(half & 0xFF);
        m_pad[1] = half < 0 ? 0xFF : 0x00;
        m_pad[6] = static_cast<std::uint8_t>(std::clamp(remain, 1L, 16L));
        m_pad[7] = 0x10;
    } else {
        return; // no scratchpad
    }
    m_pad[8] = crc8(std::span(m_pad).first(8));
}

void SimDevice::storeWrittenByte(std::size_t index, std::uint8_t value)
{
    if (index < 2)
        m_pad[2 + index] = value;
    else
        m_pad[4] = configurationOf(value);
    m_pad[8] = crc8(std::span(m_pad).first(8));
}

void SimDevice::brownOut()
{
    ++m_brownOuts;
    powerUp();
}

void SimDevice::powerUp()
{
    m_phase = Phase::Idle;
    m_bitsIn = 0;
    m_shiftIn = 0;
    m_sendBits.clear();
    m_converting = false;
    m_copying = false;
    powerUpScratchpad();
}

void SimDevice::powerUpScratchpad()
{
    // Scratchpad bytes 5-7 from power-up: reserved 0xFF, then 0x0C and 0x10 (COUNT REMAIN and COUNT PER °C
    // of a DS18S20, which together with 0x00AA decode to 85.0; a DS18B20's power-up signature), and what
    // the EEPROM holds.
    if (!isThermometer())
        return; // it has no scratchpad
    recallEeprom();
    switch (m_model) {
    case Model::DS18B20:
        m_pad[0] = m_powersUpAt25 ? kPowerUp25Lsb : 0x50;
        m_pad[1] = m_powersUpAt25 ? kPowerUp25Msb : 0x05;
        break;
    case Model::DS18S20:
        m_pad[0] = 0xAA;
        m_pad[1] = 0x00;
        m_pad[4] = kNoConfig;
        break;
    default:
        return; // it has no scratchpad
    }
    m_pad[5] = 0xFF;
    m_pad[6] = kPowerUpByte6;
    m_pad[7] = 0x10;
    m_pad[8] = crc8(std::span(m_pad).first(8));
}

// ---- settings ----

void SimDevice::setTemperature(double celsius, bool shown)
{
    m_temperature = celsius;
    if (shown)
        measure();
}

void SimDevice::setScratchpad(const std::array<std::uint8_t, 8>& bytes)
{
    std::copy(bytes.begin(), bytes.end(), m_pad.begin());
    m_pad[8] = crc8(bytes);
    m_temperature = NAN;
}

void SimDevice::setStoredConfiguration(std::uint8_t config)
{
    if (m_model == Model::DS18B20)
        m_eeprom[2] = configurationOf(config);
}

void SimDevice::setCloneTrait(CloneTrait trait, bool on)
{
    switch (trait) {
    case CloneTrait::Fixed12Bits:
        m_fixed12 = on;
        if (on && m_model == Model::DS18B20) {
            m_eeprom[2] = kTwelveBitConfig;
            m_pad[4] = kTwelveBitConfig;
            m_pad[8] = crc8(std::span(m_pad).first(8));
        }
        break;
    case CloneTrait::FewEepromWrites:
        m_fewWrites = on;
        break;
    case CloneTrait::PowersUpAt25:
        m_powersUpAt25 = on;
        break;
    }
}

bool SimDevice::hasCloneTrait(CloneTrait trait) const
{
    switch (trait) {
    case CloneTrait::Fixed12Bits:
        return m_fixed12;
    case CloneTrait::FewEepromWrites:
        return m_fewWrites;
    case CloneTrait::PowersUpAt25:
        return m_powersUpAt25;
    }
    return false;
}

void SimDevice::makeGenuine()
{
    m_cloneByte6.reset();
    m_fixed12 = false;
    m_fewWrites = false;
    m_powersUpAt25 = false;
}

void SimDevice::dipAtRandom(int percent, std::uint32_t seed)
{
    m_dipPercent = std::clamp(percent, 0, 100);
    m_dips.seed(seed);
}

void SimDevice::garbageRom(bool on, std::uint32_t seed)
{
    m_garbageRom = on;
    m_garbage.seed(seed);
}

void SimDevice::clearRecords()
{
    m_commandLog.clear();
    m_writes.clear();
    m_conversions = 0;
    m_matches = 0;
    m_brownOuts = 0;
    m_eepromWrites = 0;
}
