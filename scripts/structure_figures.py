#!/usr/bin/env python3
"""The structure figures of the service, counted the same way each time:
pure virtual methods declared under service/, adapter classes in service/app (classes that
derive from an interface) with their method bodies, and how many of those bodies are a single
statement (a forward). Usage: scripts/structure_figures.py [repository folder]"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def body_end(text, start):
    """The index just past the brace that closes the one opening at start."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == '{':
            depth += 1
        elif text[i] == '}':
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def one_statement(body):
    statements = [s.strip() for s in body.split(';') if s.strip()]
    return '{' not in body and len(statements) == 1 and not re.match(r'(if|for|while|switch)\b', statements[0])


pure = 0
for path in (root / 'service').rglob('*.h'):
    text = strip_comments(path.read_text(errors='replace'))
    pure += len(re.findall(r'virtual\b[^;{}]*?\)\s*(?:const\s*)?(?:noexcept\s*)?=\s*0\s*;', text))

app = sorted((root / 'service/app').glob('*.h')) + sorted((root / 'service/app').glob('*.cpp'))
texts = {path: strip_comments(path.read_text(errors='replace')) for path in app}
adapters = set()
for path, text in texts.items():
    if path.suffix == '.h':
        adapters.update(re.findall(r'\nclass\s+(\w+)\s+(?:final\s*)?:\s*public', text))

methods = forwards = 0
for path, text in texts.items():
    if path.suffix == '.cpp':
        for m in re.finditer(r'\n[\w:<>,&*\s]*?\b(\w+)::(~?\w+)\s*\(', text):
            if m.group(1) not in adapters or m.group(2) in (m.group(1), '~' + m.group(1)):
                continue
            open_at = text.find('{', m.end())
            methods += 1
            forwards += one_statement(text[open_at + 1:body_end(text, open_at) - 1])
    else:
        for m in re.finditer(r'\nclass\s+(\w+)\s+(?:final\s*)?:\s*public[^{]*\{', text):
            if m.group(1) not in adapters:
                continue
            inside = text[m.end():body_end(text, m.end() - 1) - 1]
            for body in re.findall(r'\)\s*(?:const\s*)?(?:override\s*)?\{([^{}]*)\}', inside):
                methods += 1
                forwards += one_statement(body)

print(f'pure virtual methods in service/: {pure}')
print(f'adapter classes in service/app: {len(adapters)}')
print(f'their methods: {methods}, of which one-statement forwards: {forwards}')
