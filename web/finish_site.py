#!/usr/bin/env python3
"""Gives the site's service worker its list of files and a version made
from their contents, so that a new build replaces the cached one.

Usage: finish_site.py SITE_FOLDER
"""
import hashlib
import json
import pathlib
import sys


def main():
    site = pathlib.Path(sys.argv[1])
    worker = site / "sw.js"
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file() and p != worker)
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    text = worker.read_text(encoding="utf-8")
    text = text.replace('"@VERSION@"', json.dumps(digest.hexdigest()[:16]))
    text = text.replace('"@FILES@"', json.dumps(["./"] + files))
    worker.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
