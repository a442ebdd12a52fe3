#!/usr/bin/env python3
"""Writes the alarm's warning sound, resources/warning.wav.

The program loops this file while an alarm is active. Its format is fixed: RIFF WAVE, PCM, mono,
11025 samples per second, 8 bits per sample, one data chunk of 57662 bytes, 57706 bytes in all.
The sound is a two-tone pulse (a high and a low beep, then a pause) repeated for the whole length;
every beep starts and ends with a short fade, and the file ends in silence, so the loop has no click.

Run it from anywhere: python3 resources/tools/make_warning_wav.py [output path]
The output is byte-for-byte the same on every run.
"""
import math
import os
import struct
import sys

RATE = 11025
DATA_BYTES = 57662
FILE_BYTES = 57706
SILENCE = 128          # unsigned 8-bit PCM centre
AMPLITUDE = 96         # peak deviation from the centre, leaving headroom for the overtone
FADE = 66              # about 6 ms of raised-cosine fade at each end of a beep

# One cycle of the pattern, in samples: (frequency in Hz or None for a pause, length).
CYCLE = [
    (1320.0, 1985),    # high beep, 0.18 s
    (None, 441),       # 0.04 s
    (990.0, 1985),     # low beep, 0.18 s
    (None, 1102),      # 0.10 s
]


def beep(freq, length):
    out = []
    for i in range(length):
        t = i / RATE
        # A touch of the third harmonic makes the tone cut through on small speakers.
        v = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(2 * math.pi * 3 * freq * t)
        v /= 1.25
        edge = min(i, length - 1 - i)
        if edge < FADE:
            v *= 0.5 - 0.5 * math.cos(math.pi * edge / FADE)
        out.append(SILENCE + int(round(AMPLITUDE * v)))
    return out


def samples():
    data = []
    while True:
        for freq, length in CYCLE:
            part = beep(freq, length) if freq else [SILENCE] * length
            if len(data) + len(part) > DATA_BYTES:
                # No room for the whole part: end in silence.
                data.extend([SILENCE] * (DATA_BYTES - len(data)))
                return bytes(data)
            data.extend(part)


def wav(data):
    fmt = struct.pack('<HHIIHH', 1, 1, RATE, RATE, 1, 8)  # PCM, mono, rate, bytes/s, align, bits
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data
    return b'RIFF' + struct.pack('<I', len(body)) + body


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'warning.wav')
    data = samples()
    assert len(data) == DATA_BYTES
    content = wav(data)
    assert len(content) == FILE_BYTES
    with open(path, 'wb') as f:
        f.write(content)


if __name__ == '__main__':
    main()
