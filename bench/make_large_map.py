#!/usr/bin/env python3
"""Writes a map package of about N branches (default 100,000): one root branch whose main
branches are each a tree of 10 branches per level (11,111 branches), every title distinct.
One root, as roots without a stored position all stand on the same spot and would paint over
each other. With a note interval K, every K-th branch carries a text note in a part of its own
(a million branches with K = 10 make more than 65,535 parts).
Usage: make_large_map.py out.ixd [N] [K]"""
import sys
import zipfile

def main():
    out = sys.argv[1]
    total = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    every = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    parts = ['<?xml version="1.0" encoding="UTF-8"?>\n<document uid="DOCLARGE" version="1" revision="1" '
             'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="contents.xsd">']
    notes = []
    count = 0

    def open_branch():
        parts.append('<branch uid="B%031X"><title>Branch %d</title>' % (count, count))
        if every and count % every == 0:
            name = 'C%031X' % count
            parts.append('<note uid="%s" target="local:%s"/>' % (name, name))
            notes.append((name, '{\\rtf1\\ansi Note of branch %d}' % count))

    def branch(depth):
        nonlocal count
        count += 1
        open_branch()
        if depth < 4:
            for _ in range(10):
                if count >= total:
                    break
                branch(depth + 1)
        parts.append('</branch>')

    count += 1
    open_branch()
    while count < total:
        branch(0)
    parts.append('</branch>')
    parts.append('</document>')
    # Zip64 end records where the count of parts needs them.
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED, allowZip64=True) as archive:
        archive.writestr('contents.xml', ''.join(parts))
        for name, text in notes:
            archive.writestr(name, text)
    print('%s: %d branches, %d notes' % (out, count, len(notes)))

main()
