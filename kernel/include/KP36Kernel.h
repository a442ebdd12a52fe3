/* KP36Kernel: a 1-Wire bus master over a serial port (a passive UART adapter or a DS2480B line driver,
 * told apart when the port opens), with a plain C interface. Ports COM97 to COM128 can
 * also be thermometers on the Linux kernel's own 1-Wire bus, served through sysfs by the same calls, and
 * COM129 to COM255 the kernel's bus masters, each a port of every device on its bus: w1_bus_masterN is
 * COM(128 + N), listed by the name "w1 bus N".
 *
 * Text results are zero-terminated UTF-16 strings owned by the library; they stay valid until
 * the next call of the same operation. Callers copy them at once and never free them.
 * Nonzero results mean success. Only one thread at a time may call into the library. */
#ifndef KP36KERNEL_H
#define KP36KERNEL_H

#include <stdint.h> // NOLINT(modernize-deprecated-headers): C programs include this header too

#ifdef __cplusplus
extern "C" {
#endif

#define KP36_API __attribute__((visibility("default")))

/* Available ports as "COM1:COM3:COM12", in ascending order; a port shown by a name of its own has it
 * after '=' ("COM97:COM129=w1 bus 1"). Empty text when there are none. */
KP36_API const uint16_t* kpCOMPortList(void);
/* Opens port COMn (1..255); nonzero when it is open. */
KP36_API int32_t kpInit(int32_t port);
/* Closes the open port; harmless when none is open. */
KP36_API int32_t kpDone(void);
/* ROM code of the single device on the bus as 16 hex digits, family code first; empty when none answers. */
KP36_API const uint16_t* kpReadSN(void);
/* Starts a temperature conversion on every device; nonzero when a device answered the reset (on the
 * kernel's bus: when the sensor's folder is there). */
KP36_API int32_t kpConvertTempDS1820(void);
/* Reads scratchpad bytes 0..7 into buf (8 bytes, nothing written beyond); nonzero on a good read. */
KP36_API int32_t kpReadMemDS1820(uint8_t* buf);
/* Reads TH, TL and the configuration byte of the scratchpad; nonzero on a good read. */
KP36_API int32_t kpReadScratchpadDS1820(uint8_t* th, uint8_t* tl, uint8_t* config);
/* Writes TH, TL and the configuration byte to the scratchpad (each passed as a 32-bit value). */
KP36_API int32_t kpWriteScratchpadDS1820(int32_t th, int32_t tl, int32_t config);

/* Beside the eight: the kind of adapter on the open port, found when it was opened, one of the codes
 * below. Callers may go without it. */
enum {
    KP36_ADAPTER_NONE = 0,       /* no port open, or the open one is gone */
    KP36_ADAPTER_PASSIVE = 1,    /* a UART whose transmit and receive lines share the data line */
    KP36_ADAPTER_DS2480B = 2,    /* a DS2480B line driver chip */
    KP36_ADAPTER_KERNEL_BUS = 3, /* a thermometer on the kernel's own 1-Wire bus */
};
KP36_API int32_t kpAdapterKind(void);

/* Beside the eight: every device on a bus of several. A ROM code is passed as 16 hex digits, family code
 * first, zero-terminated UTF-16, exactly as kpReadSN and kpSearchROM give it; a code that is not 16 hex
 * digits is refused (zero result). With several devices on the bus every command of these is addressed
 * by MATCH ROM; callers with one device may keep using the eight, which address by SKIP ROM. */

/* ROM codes of every device on the bus, found by SEARCH ROM (bit triplets on a passive adapter, the search
 * accelerator on a DS2480B), separated by ':' in the order the search finds them ("28...:10..."); a code
 * whose CRC fails is left out. Empty text when no device answers or the search breaks off. On a port of one
 * kernel sensor, that sensor's code; on a port of a kernel bus master, the code of each of its devices. */
KP36_API const uint16_t* kpSearchROM(void);
/* Starts a temperature conversion on every device at once (SKIP ROM, CONVERT T); where the adapter has a
 * strong pull-up and a device on the bus draws parasite power, the pull-up holds the line up until the
 * next call. On a kernel bus master, its bulk conversion where the master offers one. Nonzero when a
 * device answered the reset. The caller waits out the conversion time. */
KP36_API int32_t kpConvertAll(void);
/* Starts the conversion of one device only (MATCH ROM, CONVERT T), with the strong pull-up wherever the
 * adapter has one (held until the next call). Nonzero when a device answered the reset. */
KP36_API int32_t kpConvertROM(const uint16_t* rom);
/* Reads scratchpad bytes 0..7 of one device into buf (8 bytes, nothing written beyond); nonzero on a
 * good read (its CRC checked). TH, TL and the configuration are bytes 2, 3 and 4. */
KP36_API int32_t kpReadMemROM(const uint16_t* rom, uint8_t* buf);
/* Writes TH, TL and the configuration byte to one device's scratchpad (each passed as a 32-bit value). */
KP36_API int32_t kpWriteScratchpadROM(const uint16_t* rom, int32_t th, int32_t tl, int32_t config);
/* One device's supply as READ POWER SUPPLY tells it, one of the codes below. */
enum {
    KP36_POWER_UNKNOWN = 0,  /* no answer, or not asked on this kind of port */
    KP36_POWER_EXTERNAL = 1, /* its own supply pin */
    KP36_POWER_PARASITE = 2, /* from the data line */
};
KP36_API int32_t kpPowerSupplyROM(const uint16_t* rom);

/* Beside the eight and the six above: a thermometer's EEPROM, which holds TH, TL and (DS18B20 and kin)
 * the configuration byte the device powers up with. Its cells take a limited number of writes (tens of
 * thousands on genuine parts, a handful on some clones): callers copy only what differs from what a
 * recall reads back. A ROM code as above; a code that is not 16 hex digits is refused (zero result). */

/* COPY SCRATCHPAD (MATCH ROM, 0x48): the scratchpad's TH, TL and configuration byte into the device's
 * EEPROM. On a DS2480B the strong pull-up is armed on the command's last bit, as a parasite-powered
 * device needs it through the write, and held until the next call; on a passive adapter the UART's idle
 * level holds the line up. The call returns after the EEPROM's write time (10 ms), so the next command
 * does not cut it short. On the kernel's ports (one sensor, or a bus master's), the sensor's
 * `eeprom_cmd` "save" (`eeprom` on kernels of mid-2020, w1_slave "0" on older ones). Nonzero when the
 * command went out; whether the EEPROM took it, only a recall and a read tell. */
KP36_API int32_t kpCopyScratchpadROM(const uint16_t* rom);
/* RECALL E² (MATCH ROM, 0xB8): the EEPROM's TH, TL and configuration byte back into the scratchpad, then
 * read slots until the device answers 1 (an externally powered device answers 0 while it recalls). On
 * the kernel's ports, the sensor's `eeprom_cmd` "restore" (zero on kernels without one). Nonzero when
 * the recall went out and ended; a code no device on the bus has reads as ended too, so callers read the
 * scratchpad back (kpReadMemROM). */
KP36_API int32_t kpRecallEepromROM(const uint16_t* rom);

#ifdef __cplusplus
}
#endif

#endif
