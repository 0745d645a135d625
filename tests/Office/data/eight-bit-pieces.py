# Rewrites the text of a Word 97 .doc in the 8-bit form older word processors write (each piece
# "compressed" in a code page instead of UTF-16), in place and at the same file size, and sets
# the file's language. Used once on documents LibreOffice saved, which writes UTF-16 only:
#     python3 eight-bit-pieces.py IN.doc OUT.doc CODEPAGE LANGUAGE-ID-HEX
import struct
import sys

src, dst, codepage, lid = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4], 16)
data = bytearray(open(src, 'rb').read())
# The compound file: sector sizes, the allocation table, the directory and the small-stream table.
ssz = 1 << struct.unpack_from('<H', data, 30)[0]
mssz = 1 << struct.unpack_from('<H', data, 32)[0]
nfat = struct.unpack_from('<I', data, 44)[0]
dirstart = struct.unpack_from('<I', data, 48)[0]
cutoff = struct.unpack_from('<I', data, 56)[0]
minifatstart = struct.unpack_from('<I', data, 60)[0]
difat = list(struct.unpack_from('<109I', data, 76))[:nfat]


def off(sec):
    return 512 + sec * ssz


fat = []
for s in difat:
    fat += struct.unpack_from('<%dI' % (ssz // 4), data, off(s))


def chain(start):
    out = []
    while start < 0xFFFFFFFA:
        out.append(start)
        start = fat[start]
    return out


dirs = {}
for s in chain(dirstart):
    for i in range(ssz // 128):
        e = off(s) + i * 128
        nl = struct.unpack_from('<H', data, e + 64)[0]
        name = data[e:e + max(nl - 2, 0)].decode('utf-16le')
        dirs[name] = struct.unpack_from('<II', data, e + 116)
minifat = []
for s in chain(minifatstart):
    minifat += struct.unpack_from('<%dI' % (ssz // 4), data, off(s))
rootchain = chain(dirs['Root Entry'][0])


def mapper(name):
    """The file offset of each byte of a stream."""
    start, size = dirs[name]
    if size < cutoff:
        secs = []
        while start < 0xFFFFFFFA:
            secs.append(start)
            start = minifat[start]

        def at(pos):
            b = secs[pos // mssz] * mssz + pos % mssz
            return off(rootchain[b // ssz]) + b % ssz
    else:
        secs = chain(start)

        def at(pos):
            return off(secs[pos // ssz]) + pos % ssz
    return at


def rd(m, pos, n):
    return bytes(data[m(pos + i)] for i in range(n))


def wr(m, pos, b):
    for i, c in enumerate(b):
        data[m(pos + i)] = c


wd = mapper('WordDocument')
flags = struct.unpack('<H', rd(wd, 0x0A, 2))[0]
table = mapper('1Table' if flags & 0x200 else '0Table')
wr(wd, 0x06, struct.pack('<H', lid))
# The piece table: each UTF-16 piece becomes 8-bit text at the same place, marked compressed.
fcClx = struct.unpack('<I', rd(wd, 0x1A2, 4))[0]
pos = fcClx
while rd(table, pos, 1)[0] == 1:
    pos += 3 + struct.unpack('<H', rd(table, pos + 1, 2))[0]
assert rd(table, pos, 1)[0] == 2
lcb = struct.unpack('<I', rd(table, pos + 1, 4))[0]
plc = pos + 5
n = (lcb - 4) // 12
cps = struct.unpack('<%dI' % (n + 1), rd(table, plc, 4 * (n + 1)))
pieces = []
for i in range(n):
    pcd = plc + 4 * (n + 1) + 8 * i
    fc = struct.unpack('<I', rd(table, pcd + 2, 4))[0]
    if fc & 0x40000000:
        continue
    count = cps[i + 1] - cps[i]
    text = rd(wd, fc, 2 * count).decode('utf-16le')
    wr(wd, fc, text.encode(codepage, errors='replace'))
    wr(table, pcd + 2, struct.pack('<I', (fc * 2) | 0x40000000))
    pieces.append((fc, fc + 2 * count))


def moved(f):
    for a, b in pieces:
        if a <= f <= b:
            return a + (f - a) // 2
    return f


# Character and paragraph runs are bounded by file positions, which halve with the text.
for index in (12, 13):
    fcPlc, lcbPlc = struct.unpack('<II', rd(wd, 0x9A + 8 * index, 8))
    m = (lcbPlc - 4) // 8
    fcs = struct.unpack('<%dI' % (m + 1), rd(table, fcPlc, 4 * (m + 1)))
    pns = struct.unpack('<%dI' % m, rd(table, fcPlc + 4 * (m + 1), 4 * m))
    wr(table, fcPlc, struct.pack('<%dI' % (m + 1), *[moved(f) for f in fcs]))
    for pn in pns:
        page = pn * 512
        crun = rd(wd, page + 511, 1)[0]
        rg = struct.unpack('<%dI' % (crun + 1), rd(wd, page, 4 * (crun + 1)))
        wr(wd, page, struct.pack('<%dI' % (crun + 1), *[moved(f) for f in rg]))
open(dst, 'wb').write(data)
