#!/usr/bin/env python3
"""KIVO_GUI --report as a batch job runs it: no display, one run of two TOXSWA 5.5.3 files.

usage: report_headless_test.py KIVO_GUI KIVO SOURCE_DIR

The PDF's text and the HTML's tables are compared with the result tables the engine wrote,
the checksums with sha256sum, the .sum cross-check with the differences the README names;
every error ends with one message, exit code 1 and no file.
"""
import hashlib
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

GUI, ENGINE, SOURCE = (os.path.abspath(p) for p in sys.argv[1:4])
DATA = os.path.join(SOURCE, "tests", "data", "report")
FILES = [("D1_ditch", 10), ("R1_stream", 20)]
# The cross-check of D1_ditch.sum against this run, as the README documents it.
D1_CROSS_CHECK = [
    ["Global maximum", "8.550e+01", "8.516e+01", "-0.39"],
    ["Max. TWAC 1 d (TWAECsw)", "8.083e+01", "8.083e+01", "0.00"],
    ["Max. TWAC 2 d (TWAECsw)", "7.500e+01", "7.357e+01", "-1.91"],
    ["Max. TWAC 3 d (TWAECsw)", "6.500e+01", "-", "-"],
    ["Max. TWAC 4 d (TWAECsw)", "5.800e+01", "5.807e+01", "0.12"],
    ["Max. TWAC 7 d (TWAECsw)", "4.113e+01", "4.113e+01", "0.00"],
    ["Max. TWAC 14 d (TWAECsw)", "2.180e+01", "2.234e+01", "2.48"],
    ["Max. TWAC 21 d (TWAECsw)", "1.497e+01", "1.497e+01", "0.00"],
    ["Max. TWAC 28 d (TWAECsw)", "1.123e+01", "1.123e+01", "0.00"],
    ["Max. TWAC 42 d (TWAECsw)", "7.485e+00", "7.485e+00", "0.00"],
    ["Max. TWAC 100 d (TWAECsw)", "3.144e+00", "3.144e+00", "0.00"],
]
D1_MARKED = ["Max. TWAC 2 d (TWAECsw)", "Max. TWAC 14 d (TWAECsw)"]


def read_table(path):
    """A result table as the engine writes it: title cells and rows of cells."""
    with open(path, encoding="latin-1", newline="") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    return lines[0].split("\t"), [line.split("\t") for line in lines[1:]]


class Tables(html.parser.HTMLParser):
    """The tables of an HTML file by id: titles, rows, and which cells are marked."""

    def __init__(self, text):
        super().__init__()
        self.tables, self.keys, self._table, self._cell, self._row = {}, {}, None, None, None
        self._key = None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self._table = {"titles": [], "rows": [], "marked": []}
            self.tables[attrs.get("id", "table%d" % len(self.tables))] = self._table
        elif tag == "tr" and self._table is not None:
            self._row = []
        elif tag in ("td", "th") and self._row is not None:
            self._cell = ""
            if attrs.get("class") == "mark":
                self._table["marked"].append((len(self._table["rows"]), len(self._row)))

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self._cell is not None:
            self._row.append(self._cell)
            self._cell = None
        elif tag == "tr" and self._row is not None:
            if len(self._row) == 2 and not self._table["titles"]:
                self.keys[self._row[0]] = self._row[1]
            elif not self._table["titles"]:
                self._table["titles"] = self._row
            else:
                self._table["rows"].append(self._row)
            self._row = None
        elif tag == "table":
            self._table = None


def run_gui(*arguments, cwd=None):
    environment = dict(os.environ)
    environment.pop("DISPLAY", None)
    environment.pop("WAYLAND_DISPLAY", None)
    environment.pop("QT_QPA_PLATFORM", None)
    return subprocess.run([GUI, *arguments], cwd=cwd, env=environment, capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, timeout=120)


def write_settings(path, inputs, output):
    lines = ["#                               KIVO SETTINGS FILE", "",
             "  DATA_SOURCE: toxswa_out_data_553", "  EVALUATION_PERIOD: complete",
             "  LOQ: 1.000E-10", "  THRESHOLD_CONCENTRATION_LEVEL: 1.000E-01",
             "  THRESHOLD_CONCENTRATION_LEVEL: 1.000E+00",
             "  THRESHOLD_CONCENTRATION_LEVEL: 5.000E+00", "  USER_DEFINED_PERCENTILE: 95",
             "  USER_DEFINED_WINDOW_SIZE: 56"]
    lines += ["  INPUT_FILE: %s, segment=%d" % entry for entry in inputs]
    lines += ["  OUTPUT_DIRECTORY: " + output, "  SUBSTANCE_SELECTION: CMPA",
              "  HOUR_SELECTION: FULL", "  UNIT_ID: 1", "  UNIT_NAME: \xb5g/L", "  UNIT_FACTOR: 1000"]
    with open(path, "w", encoding="latin-1", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))


class ReportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="kivo-report-")
        inputs = os.path.join(cls.work, "input")
        subprocess.run([sys.executable, os.path.join(SOURCE, "examples", "generate_toxswa_example.py"),
                        inputs, "--formats", "out553", "--days", "150"], check=True,
                       stdout=subprocess.DEVNULL)
        folder = os.path.join(inputs, "toxswa_553")
        for name, _ in FILES:
            shutil.copy(os.path.join(DATA, name + ".sum"), folder)
        cls.inputs = [os.path.join(folder, name + ".out") for name, _ in FILES]
        cls.results = os.path.join(cls.work, "results")
        os.mkdir(cls.results)
        cls.settings = os.path.join(cls.work, "run.kvo")
        write_settings(cls.settings, [(p, s) for p, (_, s) in zip(cls.inputs, FILES)], cls.results)
        subprocess.run([ENGINE, cls.settings], cwd=cls.work, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        cls.pdf = os.path.join(cls.work, "report.pdf")
        cls.html = os.path.join(cls.work, "report.html")
        cls.runs = [run_gui("--report", cls.settings, "-o", path, "--rac", "20")
                    for path in (cls.pdf, cls.html)]
        with open(cls.html, encoding="utf-8") as f:
            cls.tables = Tables(f.read())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def result(self, name):
        return read_table(os.path.join(self.results, name))

    def test_written_without_display(self):
        for run in self.runs:
            self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        with open(self.pdf, "rb") as f:
            self.assertEqual(f.read(5), b"%PDF-")
        # Nothing but the two reports: no temporary file is left.
        self.assertEqual(sorted(n for n in os.listdir(self.work) if "report" in n),
                         ["report.html", "report.pdf"])

    def test_html_loads_nothing_from_elsewhere(self):
        with open(self.html, encoding="utf-8") as f:
            text = f.read()
        self.assertRegex(text, r"<svg[^>]*>")  # the charts are inline
        self.assertIn("<script>", text)  # the sorting is inline
        for outside in ('src="', 'href="http', "url(", "@import", "<link"):
            self.assertNotIn(outside, text)

    def test_pdf_text_holds_matrix_and_event_summaries(self):
        text = subprocess.run(["pdftotext", "-layout", self.pdf, "-"], check=True,
                              capture_output=True, text=True).stdout
        words = set(text.split())
        _, windows = self.result("Overview_MovingWindowSummary.txt")
        numbers = [row[6] for row in windows if row[4] == "Max"]
        for name, segment in FILES:
            _, rows = self.result("%s_seg%d_event summary.txt" % (name, segment))
            numbers += [cell for row in rows for cell in row[3:]]
        self.assertGreater(len(numbers), 60)
        missing = [n for n in numbers if n not in words]
        self.assertEqual(missing, [])
        self.assertIn("Page 1 of", text)
        self.assertIn("Contents", text)
        info = subprocess.run(["pdfinfo", self.pdf], check=True, capture_output=True,
                              text=True).stdout
        self.assertRegex(info, r"Page size: +595 x 842 pts \(A4\)")

    def test_html_tables_equal_result_tables(self):
        for i, (name, segment) in enumerate(FILES, start=1):
            for kind, table_id in (("event summary", "summary-%d"), ("moving window summary", "windows-%d")):
                titles, rows = self.result("%s_seg%d_%s.txt" % (name, segment, kind))
                shown = self.tables.tables[table_id % i]
                self.assertEqual(shown["titles"], titles)
                self.assertEqual(shown["rows"], rows)
        _, windows = self.result("Overview_MovingWindowSummary.txt")
        matrix = self.tables.tables["matrix"]
        # The first column numbers each file as its own section does ("File 3: ...").
        self.assertEqual([row[0] for row in matrix["rows"]],
                         [str(i) for i in range(1, len(FILES) + 1)])
        for row in matrix["rows"]:
            expected = [w[6] for w in windows if w[1].strip() == row[2] and w[4] == "Max"]
            self.assertEqual(row[4:], expected)
        # Cells above the RAC of 20 µg/L are marked, and only those.
        marked = {(r, c) for r, row in enumerate(matrix["rows"]) for c, cell in enumerate(row)
                  if c >= 4 and float(cell) > 20}
        self.assertEqual(set(matrix["marked"]), marked)
        self.assertTrue(marked)

    def test_checksums_equal_sha256sum(self):
        def sha256sum(path):
            return subprocess.run(["sha256sum", path], check=True, capture_output=True,
                                  text=True).stdout.split()[0]
        self.assertEqual(self.tables.keys["Settings file SHA-256"], sha256sum(self.settings))
        inputs = self.tables.tables["inputs"]
        sha = inputs["titles"].index("SHA-256")
        size = inputs["titles"].index("Size [bytes]")
        for row, path in zip(inputs["rows"], self.inputs):
            self.assertEqual(row[sha], sha256sum(path))
            self.assertEqual(int(row[size]), os.path.getsize(path))

    def test_sum_cross_check(self):
        check = self.tables.tables["sumcheck-1"]
        self.assertEqual(check["titles"][1:3], ["TOXSWA [\u00b5g/L]", "KIVO [\u00b5g/L]"])
        self.assertEqual(check["rows"], D1_CROSS_CHECK)
        self.assertEqual([check["rows"][r][0] for r, c in check["marked"]], D1_MARKED)
        self.assertNotIn("sumcheck-2", self.tables.tables)
        with open(self.html, encoding="utf-8") as f:
            self.assertIn("R1_stream.sum not compared: it is for segment 19, not 20.", f.read())

    def test_locale(self):
        german = os.path.join(self.work, "german.html")
        self.assertEqual(run_gui("--report", self.settings, "-o", german, "--locale", "de_DE").returncode, 0)
        with open(german, encoding="utf-8") as f:
            tables = Tables(f.read())
        point = self.tables.tables["matrix"]["rows"][0][4]
        self.assertRegex(point, r"^\d\.\d{3}e[+-]\d\d$")
        self.assertEqual(tables.tables["matrix"]["rows"][0][4], point.replace(".", ","))
        self.assertEqual(self.tables.keys["LOQ [\u00b5g/L]"], "1.000e-10")
        self.assertEqual(tables.keys["LOQ [\u00b5g/L]"], "1,000e-10")

    def test_run_analyses_first(self):
        fresh = os.path.join(self.work, "fresh")
        os.mkdir(fresh)
        settings = os.path.join(self.work, "fresh.kvo")
        write_settings(settings, [(self.inputs[1], 20)], fresh)
        report = os.path.join(self.work, "fresh.html")
        run = run_gui("--report", settings, "-o", report, "--run")
        self.assertEqual((run.returncode, run.stdout), (0, ""), run.stderr)
        self.assertIn("Analysis complete", run.stderr)  # the engine's console, kept off stdout
        with open(report, encoding="utf-8") as f:
            rows = Tables(f.read()).tables["windows-1"]["rows"]
        self.assertEqual(rows, self.result("R1_stream_seg20_moving window summary.txt")[1])

    def test_errors_give_one_message_and_no_file(self):
        empty = os.path.join(self.work, "empty")
        os.mkdir(empty)
        missing = os.path.join(self.work, "missing.kvo")
        write_settings(missing, [(self.inputs[0], 10)], empty)
        broken = os.path.join(self.work, "broken.kvo")
        with open(broken, "w") as f:
            f.write("  DATA_SOURCE: nonsense\r\n  INPUT_FILE: /no/such/file.out, segment=1\r\n")
        stale = os.path.join(self.work, "stale")
        shutil.copytree(os.path.join(self.work, "input"), stale)
        stale_settings = os.path.join(self.work, "stale.kvo")
        stale_input = os.path.join(stale, "toxswa_553", "D1_ditch.out")
        write_settings(stale_settings, [(stale_input, 10)], self.results)
        later = os.path.getmtime(os.path.join(self.results, "Overview_Events.txt")) + 60
        os.utime(stale_input, (later, later))
        locked = os.path.join(self.work, "locked")
        os.mkdir(locked)
        os.chmod(locked, 0o555)
        cases = [
            ("missing results", missing, os.path.join(self.work, "a.pdf"), "is missing"),
            ("settings with errors", broken, os.path.join(self.work, "b.pdf"), broken),
            ("stale results", stale_settings, os.path.join(self.work, "c.html"), "older than input file"),
            ("no folder", self.settings, os.path.join(self.work, "none", "d.pdf"), "cannot be written"),
            ("a file as folder", self.settings, os.path.join(self.settings, "e.pdf"), "cannot be written"),
        ]
        if os.geteuid() != 0:  # root writes into any folder
            cases.append(("locked folder", self.settings, os.path.join(locked, "f.pdf"), "cannot be written"))
        for label, settings, output, part in cases:
            with self.subTest(label):
                run = run_gui("--report", settings, "-o", output)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stdout, "")
                self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                self.assertIn(part, run.stderr)
                self.assertFalse(os.path.exists(output))
                folder = os.path.dirname(output)
                if os.path.isdir(folder):
                    self.assertEqual([n for n in os.listdir(folder) if os.path.basename(output) in n], [])
        os.chmod(locked, 0o755)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
