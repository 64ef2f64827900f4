#!/usr/bin/python3
"""Reads an exported file back the way a user's tools would, and prints it as JSON.

    read_back.py FILE.xlsx          every sheet: name, frozen cell, column widths, cells
    read_back.py FILE.csv SEP       the rows as Python's csv module splits them

Cells of a workbook come as null (empty), numbers, strings, or {"date": ISO, "format": F}
for date cells. Exit code 3 when openpyxl is not installed.
"""
import datetime
import json
import sys


def read_xlsx(path):
    try:
        import openpyxl
        from openpyxl.utils import get_column_letter
    except ImportError:
        sys.exit(3)
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        rows = []
        for row in sheet.iter_rows():
            cells = []
            for cell in row:
                value = cell.value
                if isinstance(value, datetime.datetime):
                    cells.append({"date": value.date().isoformat(), "format": cell.number_format})
                elif value is None or isinstance(value, (int, float, str)):
                    cells.append(value)
                else:
                    cells.append(str(value))
            rows.append(cells)
        widths = []
        for column in range(1, sheet.max_column + 1):
            dimension = sheet.column_dimensions.get(get_column_letter(column))
            widths.append(dimension.width if dimension is not None else None)
        sheets.append({"name": sheet.title, "freeze": sheet.freeze_panes, "widths": widths, "rows": rows})
    return {"sheets": sheets}


def read_csv(path, separator):
    import csv
    with open(path, "rb") as raw:
        data = raw.read()
    with open(path, newline="", encoding="utf-8") as text:
        rows = list(csv.reader(text, delimiter=separator, strict=True))
    return {"bom": data.startswith(b"\xef\xbb\xbf"), "crlf": data.count(b"\r\n") >= len(rows), "rows": rows}


if __name__ == "__main__":
    if sys.argv[1].lower().endswith(".xlsx"):
        result = read_xlsx(sys.argv[1])
    else:
        result = read_csv(sys.argv[1], sys.argv[2])
    json.dump(result, sys.stdout, ensure_ascii=False)
