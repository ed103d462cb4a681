#!/usr/bin/env python3
"""Fills the English translation source: every translation equal to its
source text (each numerus form too), marked finished, so that "English"
shows the texts exactly as the code writes them.

  scripts/fill-english-translation.py resources/translations/tamseloconnect_en.ts

scripts/update-translations.sh runs it on the English file after lupdate.
"""
import sys
import xml.etree.ElementTree as ET

# English has two numerus forms (one, other).
ENGLISH_FORMS = 2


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
            for _ in range(ENGLISH_FORMS):
                ET.SubElement(translation, "numerusform").text = source
        else:
            translation.text = source
    tree.write(path, encoding="utf-8", xml_declaration=True)


for arg in sys.argv[1:]:
    fill(arg)
