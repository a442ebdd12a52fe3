/* KP36Kernel: a 1-Wire bus master over a serial port (a passive UART adapter or a DS2480B line driver,
 * told apart when the port opens), with a plain C interface. Ports COM97 and up can
 * also be thermometers on the Linux kernel's own 1-Wire bus, served through sysfs by the same calls.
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

/* Available ports as "COM1:COM3:COM12"; empty text when there are none. */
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

#ifdef __cplusplus
}
#endif

#endif
