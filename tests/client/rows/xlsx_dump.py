"""Prints a workbook's first sheet as the grid export tests read it: the frozen panes, each
column's width in pixels, then one line per row with one entry per cell (a text in quotes,
a number or a date, its number format after a space when it has one, '*' before a bold
cell, '-' for an empty cell)."""
import sys

import openpyxl


def pixels(width):
    return round(width * 12) if width < 1 else round(width * 7)


sheet = openpyxl.load_workbook(sys.argv[1]).active
print("frozen", sheet.freeze_panes)
print("widths", " ".join(f"{k}={pixels(d.width)}" for k, d in sorted(sheet.column_dimensions.items())))
for row in sheet.iter_rows():
    cells = []
    for cell in row:
        if cell.value is None:
            cells.append("-")
            continue
        value = cell.value
        if isinstance(value, str):
            text = '"' + value + '"'
        elif hasattr(value, "isoformat"):
            text = value.isoformat(sep=" ")
        else:
            text = repr(value)
        if cell.number_format != "General":
            text += " " + cell.number_format
        cells.append(("*" if cell.font.b else "") + text)
    print(" | ".join(cells))
