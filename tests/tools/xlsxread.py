"""A small reader of the converter's workbooks: follows the package
relationships from _rels/.rels, so the parts are found wherever they lie,
and returns sheets, cells, styles and shared strings as plain data."""
import posixpath
import zipfile
import xml.etree.ElementTree as ET

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
PKG_REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"
DOC_REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
REL_TYPE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def _rels(archive, part):
    folder, name = posixpath.split(part)
    rels_name = posixpath.join(folder, "_rels", name + ".rels")
    root = ET.fromstring(archive.read(rels_name))
    out = {}
    for rel in root.iter(PKG_REL + "Relationship"):
        out[rel.get("Id")] = (rel.get("Type"), posixpath.normpath(posixpath.join(folder, rel.get("Target"))))
    return out


class Workbook:
    def __init__(self, path):
        with zipfile.ZipFile(path) as archive:
            self.names = archive.namelist()
            # Every part must be well-formed XML.
            self.xml = {n: ET.fromstring(archive.read(n)) for n in self.names}
            self.raw = {n: archive.read(n) for n in self.names}
            root_rels = _rels(archive, "")
            workbook_part = next(t for ty, t in root_rels.values() if ty == REL_TYPE + "officeDocument")
            rels = _rels(archive, workbook_part)
        by_type = {}
        for ty, target in rels.values():
            by_type.setdefault(ty[len(REL_TYPE):], []).append(target)
        self.sst_root = self.xml[by_type["sharedStrings"][0]]
        self.strings = [si.find(MAIN + "t").text or "" for si in self.sst_root.iter(MAIN + "si")]
        styles = self.xml[by_type["styles"][0]]
        self.numfmts = {int(f.get("numFmtId")): f.get("formatCode") for f in styles.iter(MAIN + "numFmt")}
        xfs = styles.find(MAIN + "cellXfs")
        self.xf_formats = [self.numfmts[int(x.get("numFmtId"))] for x in xfs] if xfs is not None else []
        self.sheets = {}
        for sheet in self.xml[workbook_part].iter(MAIN + "sheet"):
            target = rels[sheet.get(DOC_REL + "id")][1]
            self.sheets[sheet.get("name")] = Sheet(self, self.xml[target])
        self.sheet_order = [s.get("name") for s in self.xml[workbook_part].iter(MAIN + "sheet")]


class Sheet:
    def __init__(self, book, root):
        self.root = root
        self.dimension = root.find(MAIN + "dimension").get("ref")
        self.pane = root.find(MAIN + "sheetViews/" + MAIN + "sheetView/" + MAIN + "pane")
        self.widths = {int(c.get("min")): int(c.get("width")) for c in root.iter(MAIN + "col")}
        self.cells = {}  # address -> (value, number format)
        self.rows = []
        for row in root.iter(MAIN + "row"):
            addresses = []
            for c in row.iter(MAIN + "c"):
                s = int(c.get("s", "0"))
                fmt = book.xf_formats[s] if book.xf_formats else None
                v = c.find(MAIN + "v")
                kind = c.get("t")
                if kind == "s":
                    value = book.strings[int(v.text)]
                elif kind == "inlineStr":
                    value = c.find(MAIN + "is/" + MAIN + "t").text
                elif v is not None:
                    value = float(v.text)
                else:
                    value = None
                self.cells[c.get("r")] = (value, fmt, v.text if v is not None else None)
                addresses.append(c.get("r"))
            self.rows.append(addresses)

    def value(self, address):
        return self.cells.get(address, (None, None, None))[0]
