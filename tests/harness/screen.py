"""The test display's pixels, for the few colour probes of the scenario
tests: a screenshot of the whole screen read into memory (xwd, xwdtopnm).
Tests look at single pixels, never compare whole pictures."""

import subprocess


class Screen:
    """One screenshot: width, height and the (red, green, blue) of a pixel."""

    def __init__(self, ppm):
        header, self.width, self.height, self._maximum, offset = _ppm_header(ppm)
        if header != b"P6" or self._maximum not in (255, 65535):
            raise ValueError("not a binary PPM of 8 or 16 bits per channel")
        self._bytes = 1 if self._maximum == 255 else 2  # 16 bits: big-endian
        self._pixels = ppm[offset:offset + self.width * self.height * 3 * self._bytes]

    def pixel(self, x, y):
        at = (y * self.width + x) * 3 * self._bytes
        values = self._pixels[at:at + 3 * self._bytes]
        if self._bytes == 1:
            return tuple(values)
        return tuple(round(int.from_bytes(values[i:i + 2], "big") * 255 / 65535)
                     for i in (0, 2, 4))


def _ppm_header(ppm):
    """Magic, width, height, maximum and the offset of the pixels."""
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        if ppm[at:at + 1] == b"#":
            at = ppm.index(b"\n", at) + 1
            continue
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    return fields[0], int(fields[1]), int(fields[2]), int(fields[3]), at + 1


def screen_ppm(display):
    """The whole screen of the X display as a binary PPM."""
    xwd = subprocess.Popen(["xwd", "-root", "-silent", "-display", display],
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    to_pnm = subprocess.run(["xwdtopnm"], stdin=xwd.stdout, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, timeout=60, check=True)
    xwd.stdout.close()
    if xwd.wait(timeout=60) != 0:
        raise RuntimeError("screenshot failed")
    return to_pnm.stdout

