"""Writes legacy_json_cases.json: texts and whether Python's json.loads() reads
each as an object with the top-level key "parvela_sf9". The empty text is left
out (an empty file has its own sentence). Run with /usr/bin/python3 after
changing CASES; the store's check must agree with every row."""
import json
import os

CASES = [
    '{"parvela_sf9": 1}', '  {"parvela_sf9": null, "x": 2}', '{"parvela_sf9": NaN}',
    '{"parvela_sf9": 1, "x": -Infinity}', '{"parvela_sf9": 1}  \n', '{"parvela_sf9": 1}\r\n',
    '{"parvela_sf9": 1} x', '{"parvela_sf9": 1}{}', '{"a": {"parvela_sf9": 1}}', '[{"parvela_sf9": 1}]',
    '{"parvela\\u005fsf9": 1}', '{"parvela_sf9" : 1 , "b" : [1, 2.5e3, -0, true, false, null, "x"]}',
    '{"parvela_sf9": 01}', '{"parvela_sf9": 1.}', '{"parvela_sf9": .5}', '{"parvela_sf9": 1e5}',
    '{"parvela_sf9": 1E+5}', '{"parvela_sf9": 1e}', '{"parvela_sf9": -}', '{"parvela_sf9": "a\tb"}',
    '{"parvela_sf9": "a\\tb"}', '{"parvela_sf9": "\\x"}', '{"parvela_sf9": "\\u12"}', '{"parvela_sf9": "\\ud800"}',
    '{"parvela_sf9": 1,}', '{"parvela_sf9": [1,]}', '{parvela_sf9: 1}', "{'parvela_sf9': 1}", '{"parvela_sf9": 1',
    '{"parvela_sf9" 1}', '{"parvela_sf9": 1e999}', '\ufeff{"parvela_sf9": 1}', '\u00a0{"parvela_sf9": 1}',
    '{"parvela_sf9": "\x7f"}', '{"x":1,"parvela_sf9":2,"x":3}', '{"Parvela_sf9": 1}', '{"parvela_sf9": -Infinity}',
    '{"parvela_sf9": -NaN}', '{"parvela_sf9": infinity}', '{"parvela_sf9": nul}', '{"parvela_sf9": [[[[]]]]}',
    '{"parvela_sf9": "\\/\\b\\f\\n\\r\\"\\\\"}', '{"parvela_sf9": 1}\x0b', '\x0c{"parvela_sf9": 1}', '{}', ' ',
    '{"parvela_sf9": "\\uD83D\\uDE00"}', '{"parvela_sf9\\u0000": 1}', '{"\\u0070arvela_sf9": {}}',
    '{"a": [], "b": {}, "parvela_sf9": {"c": [{}]}}', '{"a": [1 2], "parvela_sf9": 1}', '{"a": [,], "parvela_sf9": 1}',
    '{"parvela_sf9": tru}', '{"parvela_sf9": "\u00f1 \u2014 \U0001F600"}', '{"\u00f1": 1, "parvela_sf9": 1}',
    '{"parvela_sf9": -0.5e-3}', '{"parvela_sf9": 1}]', '{"parvela_sf9": [}', '{"parvela_sf9": 1 "x": 2}',
    '{,"parvela_sf9": 1}', '{"parvela_sf9": 1, , "x": 2}', '{"parvela_sf9"}', '{"parvela_sf9":}', '"parvela_sf9"',
]


def accepted(text):
    try:
        value = json.loads(text)
    except ValueError:
        return False
    return isinstance(value, dict) and "parvela_sf9" in value


rows = [[text, accepted(text)] for text in CASES]
with open(os.path.join(os.path.dirname(__file__), "legacy_json_cases.json"), "w", encoding="utf-8") as f:
    f.write("[\n" + ",\n".join(json.dumps(row) for row in rows) + "\n]\n")
