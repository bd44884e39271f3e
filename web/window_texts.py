#!/usr/bin/env python3
"""Writes the page's window texts (window-texts.js) from the windows' own
layouts: captions, labels, default texts, button captions, legend lines,
menu items, the About box and the notes pages, with every control's place,
so that the page and the windows cannot drift apart.

Usage: window_texts.py SOURCE_DIR OUTPUT_FILE
"""
import json
import sys
import xml.etree.ElementTree as ET

LAYOUTS = {
    "pn": "pn/TForm1.ui",
    "schottky": "schottky/TForm2.ui",
    "about": "app/TAboutBox.ui",
    "notes": "app/TForm3.ui",
}


def text_of(widget):
    for prop in widget.findall("property"):
        if prop.get("name") in ("text", "title", "pageText"):
            string = prop.find("string")
            return string.text or "" if string is not None else ""
    return None


def rect_of(widget):
    prop = next((p for p in widget.findall("property") if p.get("name") == "geometry"), None)
    if prop is None:
        return None
    r = prop.find("rect")
    return [int(r.find(k).text) for k in ("x", "y", "width", "height")]


def flag(widget, name):
    prop = next((p for p in widget.findall("property") if p.get("name") == name), None)
    return None if prop is None else prop.find("bool").text == "true"


def layout(path):
    root = ET.parse(path).getroot()
    top = root.find("widget")
    caption = next((p.find("string").text for p in top.findall("property") if p.get("name") == "windowTitle"), "")
    controls = {}

    def walk(element, parent):
        # Widgets may sit in layouts and their items: the parent is the
        # nearest widget above.
        for child in element:
            if child.tag != "widget":
                walk(child, parent)
                continue
            name = child.get("name")
            entry = {"class": child.get("class"), "parent": parent}
            for key, value in (("text", text_of(child)), ("rect", rect_of(child)),
                               ("visible", flag(child, "visible")), ("checked", flag(child, "checked")),
                               ("readOnly", flag(child, "readOnly"))):
                if value is not None:
                    entry[key] = value
            controls[name] = entry
            # The central widget is the client area: its children are the
            # window's own controls.
            walk(child, None if name == "centralwidget" else name)

    walk(top, None)
    actions = {a.get("name"): a.find("property/string").text for a in top.iter("action")}
    return {"caption": caption, "size": client_size(top), "controls": controls, "actions": actions}


def client_size(top):
    """The client area: the central widget's fixed size, else the window's."""
    central = top.find("widget[@name='centralwidget']")
    if central is not None:
        size = next((p.find("size") for p in central.findall("property") if p.get("name") == "minimumSize"), None)
        if size is not None:
            return [int(size.find("width").text), int(size.find("height").text)]
    rect = rect_of(top)
    return rect[2:] if rect else None


def main():
    source, output = sys.argv[1], sys.argv[2]
    texts = {key: layout(f"{source}/{path}") for key, path in LAYOUTS.items()}
    with open(output, "w", encoding="utf-8") as out:
        out.write("// Made by window_texts.py from the windows' layouts; do not edit.\n")
        out.write("export default ")
        json.dump(texts, out, ensure_ascii=False, separators=(",", ":"))
        out.write(";\n")


if __name__ == "__main__":
    main()
