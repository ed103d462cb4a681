#!/usr/bin/env python3
"""Fills the English translation source: every translation equal to its
source text, marked finished, so that "English" shows the texts exactly as
the code writes them. A numerus source writes its plural ending as "(s)"
("%n Notification(s)"): its forms are the source without it and with "s".

  scripts/fill-english-translation.py resources/translations/tamseloconnect_en.ts

scripts/update-translations.sh runs it on the English file after lupdate.
"""
import sys
import xml.etree.ElementTree as ET


def english_forms(source):
    """The two English numerus forms (one, other) of a numerus source."""
    return [source.replace("(s)", ""), source.replace("(s)", "s")]


def fill(path):
    tree = ET.parse(path)
    for message in tree.getroot().iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is None:
            translation = ET.SubElement(message, "translation")
        for child in list(translation):
            translation.remove(child)
        translation.attrib.pop("type", None)
        if message.get("numerus") == "yes":
            translation.text = None
            for form in english_forms(source):
                ET.SubElement(translation, "numerusform").text = form
        else:
            translation.text = source
    tree.write(path, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        fill(arg)
