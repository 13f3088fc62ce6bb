#!/bin/sh
# Makes the .lzh fixtures with an independent LH5 encoder (Debian's jlha-utils) from inputs
# made here; the test expands each entry's data with our decoder and compares with the input.
set -e
cd "$(dirname "$0")"
printf 'Hello hello hello hello, Datei öffnen, Datei öffnen.\r\n%.0s' $(seq 1 200) > lzh-text.txt
seq 1 3000 > lzh-numbers.txt
python3 -c "import random; r=random.Random(1); open('lzh-noise.bin','wb').write(bytes(r.randrange(256) for _ in range(12000)))"
rm -f independent.lzh
jlha cq2 independent.lzh lzh-text.txt lzh-numbers.txt lzh-noise.bin
