#!/usr/bin/env python3
"""Makes the batch that every build's arithmetic must answer byte for byte.

arithmetic_batch_requests.jsonl holds pn and Schottky requests of every kind
that exercise the extended arithmetic: computed Runs over the whole range of
magnitudes, refused ones, each fault (division by zero, invalid operation,
overflow, a text that is not a number or lies beyond the extended range), the
square root of a negative radicand with the NaN that follows it, values
beyond double's range and below it, pixel coordinates that wrap in 32 bits
or leave the 64-bit range, texts of more than 19 digits (the exact reading)
and of every shape the entry rule accepts. Each line is one request; the
lines are made from a fixed seed, so running this again gives the same file.

arithmetic_batch_expected.jsonl holds the tool's answers to them, one line
each, made by a build on the x87 unit (`--calc`). The tests hold every other
build to it: the portable arithmetic on x86-64, arm64 under qemu, and the
WebAssembly module. With --calc the sweeps below are written too (their
output as the tool writes it, the fit's least squares included): the tests
of tests/cli/CMakeLists.txt run them with the same arguments.

Usage: make-arithmetic-batch.py [--calc path/to/kavrelon-calc]
Without --calc only the requests are written.

make-arithmetic-batch.py --compare CALC OTHER [--random N] [--seed S] runs N
random requests of the same kinds (seed S) through two builds of the tool
instead, writes nothing, and reports the answers that differ (a command
with arguments, such as "qemu-aarch64 -L /usr/aarch64-linux-gnu
build-arm64/tools/kavrelon-calc", is one quoted word).
"""

import argparse
import json
import math
import pathlib
import random
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
REQUESTS = HERE / "arithmetic_batch_requests.jsonl"
EXPECTED = HERE / "arithmetic_batch_expected.jsonl"

# The sweeps: the file their standard output is kept in, and the arguments.
SWEEPS = [
    ("arithmetic_sweep_fit_expected.csv", ["sweep", "pn", "--va", "0.6:-5:-0.05", "--fit"]),
    ("arithmetic_sweep_fit_expected.json",
     ["sweep", "schottky", "--type", "p", "--na", "7e17", "--vbi", "0.45", "--va", "-2:0:0.01", "--fit",
      "--format", "json"]),
    # 1/C^2 beyond double's range: infinite, and no point for the fit.
    ("arithmetic_sweep_infinite_expected.csv", ["sweep", "pn", "--area", "1e-300", "--va", "-1:0:0.5", "--fit"]),
]

PN_INPUTS = {"area": 0.1, "epsr": 11.8, "vbi": 0.6, "nd": 1e15, "na": 1e18, "va": 0.5}
SCHOTTKY_INPUTS = {"area": 0.1, "vbi": 0.6, "epsr": 11.8, "nd": 1e16, "na": 1e16, "va": 0.5}


def pn(**inputs):
    return {"kind": "pn", "inputs": inputs}


def schottky(kind_type, **inputs):
    return {"kind": "schottky", "type": kind_type, "inputs": inputs}


def chosen():
    """Requests picked for one path each."""
    r = []
    # Computed: the worked examples and the voltages around them.
    r += [pn(), schottky("n"), schottky("p")]
    for va in ["-5", "0", "-0", "0.3", "0.59999999999999998", "-1e3", "-123456.789"]:
        r += [pn(va=va), schottky("n", va=va), schottky("p", va=va)]
    # Refused: the voltage at or above the diffusion potential.
    for va in ["0.6", "0.6000000000000001", "1", "1e300"]:
        r += [pn(va=va), schottky("n", va=va), schottky("p", va=va)]
    r += [pn(vbi="-0.6", va="-0.6"), schottky("p", vbi="0", va="0")]
    # A NaN in the guard's comparison: the ordered comparison is invalid.
    r += [pn(vbi="1e400", va="1e400"), schottky("n", vbi="-1e400", va="1e400")]
    # Division by zero and invalid operations inside the stages.
    r += [
        pn(na="0"),                      # Nd / ((0 + Nd) * 0): divide by zero
        pn(nd="0"),
        pn(na="0", nd="0"),              # 0 / 0: invalid
        pn(epsr="0"),                    # Eps / WBias = 0 / 0 in the capacitance
        pn(area="0"),
        pn(epsr="0", va="-5"),
        schottky("n", nd="0"),           # the equilibrium division by zero
        schottky("p", na="0"),
        schottky("n", epsr="0"),         # zero widths, then 0 / 0
        schottky("p", epsr="0", va="-2"),
        schottky("n", area="0"),
        pn(na="-1e18"),                  # (Na + Nd) negative: a negative radicand
        pn(nd="-1e18", na="1e18"),       # Na + Nd = 0
    ]
    # The square root of a negative radicand: the domain error, then NaN
    # through the widths, their texts and the pixel conversion.
    r += [
        pn(vbi="-0.6", va="-1"),
        pn(vbi="-0.6", va="-5"),
        pn(vbi="0.6", va="-5", epsr="-11.8"),
        schottky("n", vbi="-0.5", va="-1"),
        schottky("p", vbi="-0.5", va="-3"),
        schottky("n", epsr="-1", va="-1"),
        schottky("p", na="-1e16"),
    ]
    # Overflow: a text beyond double's range stored, a product beyond it.
    r += [
        pn(area="1e400"),
        pn(nd="1.7976931348623159e308"),   # rounds past the largest double
        pn(nd="1.7976931348623157e308"),   # the largest double itself
        pn(na="1e303"),                    # Na x 1e6 overflows
        pn(area="1e300", va="-5"),         # the capacitance overflows
        pn(epsr="1e300"),
        schottky("n", nd="1e-320", vbi="1e300", va="-1e300"),
        schottky("p", area="1e308", epsr="1e10"),
        schottky("n", vbi="1e308", va="-1e308"),
    ]
    # Texts that are not numbers, or beyond the extended range.
    for text in ["", " ", "abc", "1,5", "1e5000", "1e4933", "1.2e4932", "-1e4933", "0x10", "inf", "nan",
                 "1e1e1", "--1", "+", "1 000", "１"]:
        r += [pn(nd=text)]
    r += [schottky("n", vbi="1.18973149535723176502e4932"), schottky("p", va="e5")]
    # Texts the entry rule accepts in every shape.
    for text in [".", "-.", "+.5e1", "5.", "1e", "1e+", "1e-", "  7  ", "0012.50", "1e0000000001", "1e-0499",
                 "1e4931", "3.6e-4951", "1e-4951", "1e-4960", "4.9e-324", "2.4703282292062328e-324",
                 "2.2250738585072011e-308", "9999999999999999999", "99999999999999999999",
                 "18446744073709551616", "123456789012345678901234567890", "0.6000000000000000000000000001",
                 "1234567890123456789e-27", "1234567890123456789e-28", "1e27", "1e28", "1e-27", "1e-28"]:
        r += [pn(area=text)]
    # Pixels that wrap in 32 bits (Vbi x 100, Vbi x 50, a tenth and a fifth
    # of the widths), and that leave the 64-bit range (invalid).
    for vbi in ["21474836.47", "21474836.48", "3e7", "42949672.96", "4.294967301e7", "92233720368547758",
                "92233720368547758.08", "1e17"]:
        r += [pn(vbi=vbi, va="0"), schottky("n", vbi=vbi, va="0"), schottky("p", vbi=vbi, va="-" + vbi)]
    for density in ["1e-10", "1e-20", "1e-25", "3e-26", "1e-30"]:
        r += [pn(nd=density, na=density), schottky("n", nd=density), schottky("p", na=density, va="-1e6")]
    return r


class RandomRequests:
    """Requests with each input drawn from the ranges that matter."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def digits(self, count):
        first = str(self.rng.randint(1, 9))
        return first + "".join(str(self.rng.randint(0, 9)) for _ in range(count - 1))

    def number(self, mantissa_digits, exponent, negative=False):
        d = self.digits(mantissa_digits)
        text = d[0] + ("." + d[1:] if len(d) > 1 else "") + "e" + str(exponent)
        return ("-" if negative else "") + text

    def value(self, default):
        """The text of one input (None: the input is left out)."""
        rng = self.rng
        pick = rng.random()
        if pick < 0.12:
            return None
        if pick < 0.70:  # near the default, a few digits
            exponent = round(math.log10(default)) + rng.randint(-3, 3)
            return self.number(rng.randint(1, 17), exponent)
        if pick < 0.80:  # anywhere in double's range and a little beyond
            return self.number(rng.randint(1, 17), rng.randint(-330, 330))
        if pick < 0.83:  # anywhere in the extended range
            return self.number(rng.randint(1, 20), rng.randint(-4960, 4935))
        if pick < 0.88:  # more digits than the fast reading takes
            return self.number(rng.randint(20, 60), rng.randint(-340, 340))
        if pick < 0.91:
            return rng.choice(["0", "-0", "0.0", "-1", "-" + self.number(3, rng.randint(-20, 20))])
        if pick < 0.96:  # plain decimals as typed
            whole = str(rng.randint(0, 10 ** rng.randint(0, 8)))
            return whole + "." + self.digits(rng.randint(1, 12)) if rng.random() < 0.7 else whole
        shapes = [
            lambda: " " + self.number(4, rng.randint(-9, 9)) + " ",
            lambda: "+" + self.number(5, rng.randint(-9, 9)),
            lambda: "." + self.digits(6),
            lambda: self.digits(3) + ".",
            lambda: self.digits(2) + "E" + "0" * rng.randint(1, 5) + str(rng.randint(0, 30)),
            lambda: self.digits(2) + "x",
            lambda: "1e" + str(rng.randint(500, 9999)),
        ]
        return rng.choice(shapes)()

    def voltage(self, vbi_text):
        rng = self.rng
        pick = rng.random()
        if pick < 0.45:
            return "-" + self.number(rng.randint(1, 15), rng.randint(-6, 2))
        if pick < 0.55 and vbi_text is not None:
            return vbi_text  # refused when it reads as Vbi
        if pick < 0.65:
            return self.number(rng.randint(1, 15), rng.randint(-6, 0))
        return self.value(0.5)

    def request(self):
        rng = self.rng
        kind = rng.choice(["pn", "schottky"])
        defaults = PN_INPUTS if kind == "pn" else SCHOTTKY_INPUTS
        kind_type = rng.choice(["n", "p"]) if kind == "schottky" else None
        inputs = {}
        for name, default in defaults.items():
            if kind_type == "n" and name == "na" or kind_type == "p" and name == "nd" or name == "va":
                continue
            text = self.value(default)
            if text is not None:
                inputs[name] = text
        va = self.voltage(inputs.get("vbi"))
        if va is not None:
            inputs["va"] = va
        names = list(inputs)
        rng.shuffle(names)  # the order of the fields never matters
        inputs = {n: inputs[n] for n in names}
        r = {"kind": kind}
        if kind_type is not None:
            r["type"] = kind_type
        r["inputs"] = inputs
        return r


def compare(programs, count, seed):
    generator = RandomRequests(seed)
    lines = [json.dumps(generator.request(), separators=(", ", ": ")) for _ in range(count)]
    text = "".join(line + "\n" for line in lines).encode()
    answers = [subprocess.run(p.split() + ["batch"], input=text, capture_output=True, check=True).stdout.splitlines()
               for p in programs]
    differing = [i for i in range(count) if answers[0][i] != answers[1][i]]
    ok = sum(1 for a in answers[0] if b'"status":"ok"' in a)
    print(f"{count} random requests (seed {seed}, {ok} computed): {len(differing)} answers differ")
    for i in differing[:5]:
        print(f"  {lines[i]}\n    {answers[0][i][:300]}\n    {answers[1][i][:300]}")
    return 1 if differing or len(answers[0]) != count or len(answers[1]) != count else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--calc", help="a kavrelon-calc built on the x87 unit, to write the answers")
    parser.add_argument("--random", type=int, default=400, help="random requests after the chosen ones")
    parser.add_argument("--compare", nargs=2, metavar=("CALC", "OTHER"), help="two builds to hold to each other")
    parser.add_argument("--seed", type=int, default=2121, help="of the random requests")
    args = parser.parse_args()
    if args.compare:
        return compare(args.compare, args.random, args.seed)

    generator = RandomRequests(args.seed)
    requests = chosen() + [generator.request() for _ in range(args.random)]
    text = "".join(json.dumps(r, separators=(", ", ": ")) + "\n" for r in requests)
    REQUESTS.write_text(text, encoding="ascii")
    print(f"{REQUESTS.name}: {len(requests)} requests")
    if args.calc:
        answers = subprocess.run([args.calc, "batch"], input=text.encode(), capture_output=True, check=True).stdout
        EXPECTED.write_bytes(answers)
        statuses = {}
        for line in answers.decode().splitlines():
            answer = json.loads(line)
            key = answer["status"]
            if answer.get("messages"):
                key += ": " + ", ".join(m["text"] if m["kind"] == "error" else m["kind"] for m in answer["messages"])
            statuses[key] = statuses.get(key, 0) + 1
        print(f"{EXPECTED.name}: {len(answers.splitlines())} answers")
        for key in sorted(statuses):
            print(f"  {statuses[key]:4d}  {key}")
        for name, arguments in SWEEPS:
            out = subprocess.run([args.calc] + arguments, capture_output=True).stdout  # refusals exit non-zero
            (HERE / name).write_bytes(out)
            print(f"{name}: {len(out.splitlines())} lines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
