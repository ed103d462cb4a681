#!/usr/bin/env python3
"""Checks the translation sources resources/translations/tamseloconnect_*.ts.

  scripts/check-translations.py [--in-progress "cs da ..."] [FILE.ts ...]
      one table of the entries that would show wrong: placeholders (%1..%9,
      %n, %L1), HTML tags or numerus forms that differ from the source or from
      what the language has, spaces at the start or end that differ from the
      source, empty translations, English that is not its source, and
      unfinished entries of languages not named in --in-progress.
  scripts/check-translations.py --in-step [FILE.ts ...]
      runs scripts/update-translations.sh on copies of the files and lists the
      source texts of the code that a file lacks and the texts it holds that
      the code no longer has.

Without files, all twenty are checked. Exit status 1 when anything is listed.
"""
import argparse
import importlib.util
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent
LANGUAGES = "cs da de en es fi fr it ja ko nl pl pt ro ru sv tr uk vi zh".split()

# Plural forms by language, as the translation tools count them.
NUMERUS_FORMS = {
    "cs": 3, "da": 2, "de": 2, "en": 2, "es": 2, "fi": 2, "fr": 2, "it": 2,
    "ja": 1, "ko": 1, "nl": 2, "pl": 3, "pt": 2, "ro": 3, "ru": 3, "sv": 2,
    "tr": 1, "uk": 3, "vi": 1, "zh": 1,
}

_spec = importlib.util.spec_from_file_location("fill_english", ROOT / "scripts/fill-english-translation.py")
_fill_english = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_fill_english)

PLACEHOLDER = re.compile(r"%(?:L?[1-9]|n)")
# A whole tag with its attributes: a translation may not add, drop or change
# one, so no translated text can bring its own links or markup.
TAG = re.compile(r"</?[A-Za-z][A-Za-z0-9]*(?:\s[^<>]*)?/?>")


def language_of(path):
    match = re.search(r"_([a-z]{2})\.ts$", str(path))
    return match.group(1) if match else ""


def messages(path):
    """(context, message element) of every message of a file."""
    root = ET.parse(path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name") or ""
        for message in context.iter("message"):
            yield name, message


def key(context, message):
    return (context, message.findtext("source") or "", message.findtext("comment") or "",
            message.get("numerus") == "yes")


def signature(text):
    return sorted(PLACEHOLDER.findall(text)), sorted(" ".join(t.split()) for t in TAG.findall(text))


def edge_spaces(text):
    """Where a text has a space at its edges: a text that the code puts
    beside another ("Consult the manual" + " to learn more.") runs into its
    neighbour when the translation drops it."""
    lead, trail = text[:1].isspace(), text[-1:].isspace()
    return {(False, False): "none", (True, False): "leading", (False, True): "trailing",
            (True, True): "both"}[(lead, trail)]


def problems(path, in_progress):
    lang = language_of(path)
    for context, message in messages(path):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        kind = translation.get("type") if translation is not None else "unfinished"
        if kind in ("obsolete", "vanished"):
            continue
        numerus = message.get("numerus") == "yes"
        forms = ([f.text or "" for f in translation.iter("numerusform")] if numerus and translation is not None
                 else [(translation.text or "") if translation is not None else ""])
        if kind == "unfinished" and not any(forms):
            if lang not in in_progress:
                yield context, source, "unfinished"
            continue
        if kind == "unfinished" and lang not in in_progress:
            yield context, source, "marked unfinished"
        if numerus and len(forms) != NUMERUS_FORMS.get(lang, 2):
            yield context, source, f"{len(forms)} numerus forms, {lang} has {NUMERUS_FORMS.get(lang, 2)}"
        want_places, want_tags = signature(source)
        english = _fill_english.english_forms(source) if numerus else [source]
        for index, form in enumerate(forms):
            if source and not form:
                yield context, source, "empty translation"
                continue
            places, tags = signature(form)
            if places != want_places:
                yield context, source, f"placeholders {' '.join(places) or '-'}, source {' '.join(want_places) or '-'}"
            if tags != want_tags:
                yield context, source, f"tags {' '.join(tags) or '-'}, source {' '.join(want_tags) or '-'}"
            edges = edge_spaces(form)
            if source and edges != edge_spaces(source):
                yield context, source, f"edge spaces {edges}, source {edge_spaces(source)}"
            if lang == "en" and form != english[min(index, len(english) - 1)]:
                yield context, source, "English differs from its source"


def out_of_step(paths):
    """Keys a fresh extraction adds to or drops from each file."""
    with tempfile.TemporaryDirectory() as tmp:
        copies = []
        for path in paths:
            copy = pathlib.Path(tmp) / pathlib.Path(path).name
            shutil.copyfile(path, copy)
            copies.append(copy)
        subprocess.run([str(ROOT / "scripts/update-translations.sh"), *map(str, copies)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for path, copy in zip(paths, copies):
            committed = {key(c, m) for c, m in messages(path)}
            fresh = {key(c, m) for c, m in messages(copy)}
            for k in sorted(fresh - committed):
                yield path, k[0], k[1], "missing: the code has this text"
            for k in sorted(committed - fresh):
                yield path, k[0], k[1], "left over: the code no longer has this text"


def short(text, width=60):
    text = text.replace("\n", "\\n")
    return text if len(text) <= width else text[:width - 1] + "…"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--in-progress", default="", help="languages still being translated")
    parser.add_argument("--in-step", action="store_true")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    paths = args.files or [ROOT / f"resources/translations/tamseloconnect_{l}.ts" for l in LANGUAGES]

    if args.in_step:
        rows = [(language_of(p), c, s, what) for p, c, s, what in out_of_step(paths)]
    else:
        in_progress = set(args.in_progress.split())
        rows = [(language_of(p), c, s, what) for p in paths for c, s, what in problems(p, in_progress)]

    if rows:
        print(f"{'lang':4}  {'context':36}  {'source':60}  problem")
        for lang, context, source, what in rows:
            print(f"{lang:4}  {short(context, 36):36}  {short(source):60}  {what}")
        print(f"{len(rows)} entries")
        return 1
    return 0


sys.exit(main())
