#!/usr/bin/env python3
"""Draws Quenvar's pictures and its beep into resources/.

Run it by hand after changing a drawing and commit the output. The pictures keep to what
QSvgRenderer understands (SVG Tiny 1.2): no filters, masks, clip paths, markers or CSS.
"""

import math
import struct
import wave
from collections import namedtuple
from pathlib import Path
from xml.sax.saxutils import escape

RESOURCES = Path(__file__).resolve().parent.parent / "resources"

# Mid tones, so that a glyph shows on light and dark themes alike.
BLUE = "#2b7fd9"
GREEN = "#2ea44f"
AMBER = "#f7a81b"
OCHRE = "#c77d0a"
RED = "#e03e36"
STEEL = "#7b8898"

WHITE = "#ffffff"
PAPER = "#f1f4f8"
SILVER = "#c9d1db"
PIPE = "#aab5c2"
SLATE = "#465466"
INK = "#1c2735"
SKY = "#4db2ff"


# ---- SVG elements ----


def number(value):
    return f"{round(value, 2) + 0:g}"


def element(tag, content="", **attributes):
    """An XML element; stroke_width=2 is written stroke-width="2"."""
    written = "".join(
        f' {name.replace("_", "-")}="{value if isinstance(value, str) else number(value)}"'
        for name, value in attributes.items()
    )
    return f"<{tag}{written}>{content}</{tag}>\n" if content else f"<{tag}{written}/>\n"


def group(*parts, **attributes):
    return element("g", "\n" + "".join(parts), **attributes)


def placed(x, y, *parts, scale=1, turn=0):
    steps = [f"translate({number(x)} {number(y)})"]
    if scale != 1:
        steps.append(f"scale({number(scale)})")
    if turn:
        steps.append(f"rotate({number(turn)})")
    return group(*parts, transform=" ".join(steps))


def svg(width, height, *parts):
    return element(
        "svg", "\n" + "".join(parts), xmlns="http://www.w3.org/2000/svg", version="1.2",
        baseProfile="tiny", width=width, height=height, viewBox=f"0 0 {width} {height}",
    )


def rect(x, y, width, height, fill, **style):
    return element("rect", x=x, y=y, width=width, height=height, fill=fill, **style)


def circle(x, y, radius, fill, **style):
    return element("circle", cx=x, cy=y, r=radius, fill=fill, **style)


def shape(outline, fill, **style):
    return element("path", d=outline, fill=fill, **style)


def pen(colour, width=1):
    return {"stroke": colour, "stroke_width": width, "stroke_linejoin": "round"}


def line(outline, colour, width=1, cap="round", **style):
    return shape(outline, "none", **pen(colour, width), stroke_linecap=cap, **style)


def text(x, y, words, size, fill, anchor="middle", weight="normal"):
    return element(
        "text", escape(words), x=x, y=y, fill=fill, font_family="Liberation Sans",
        font_size=size, font_weight=weight, text_anchor=anchor,
    )


def through(*points):
    """The outline of straight segments through the points."""
    return "M" + " L".join(f"{number(x)} {number(y)}" for x, y in points)


def polar(x, y, radius, degrees):
    """The point at that distance and angle from (x, y); 0 is right, 90 is down."""
    angle = math.radians(degrees)
    return x + radius * math.cos(angle), y + radius * math.sin(angle)


def arc(x, y, radius, start, end):
    """The outline of a clockwise arc around (x, y), angles as for polar()."""
    to_x, to_y = polar(x, y, radius, end)
    return (
        f"{through(polar(x, y, radius, start))} A{number(radius)} {number(radius)} 0 "
        f"{int(end - start > 180)} 1 {number(to_x)} {number(to_y)}"
    )


def tile(width, height, radius, fill, edge):
    """A rounded background whose hairline edge sets it off from a window of the same tone."""
    return rect(0.5, 0.5, width - 1, height - 1, fill, rx=radius, **pen(edge))


# ---- Dashboard lamps (96 x 72) ----


def engine_symbol(colour):
    return line(
        "M26 28 H33 L37 24 H57 V29 H64 V35 H69 V30 H75 Q79 41 75 52 H69 V47 H64 V55 H41 L34 48 "
        "H26 Z M19 30 V46 M19 38 H26 M39 17 H55 M47 17 V24",
        colour, 3.5,
    )


def abs_symbol(colour):
    return group(
        circle(48, 36, 21, "none", **pen(colour, 3.5)),
        line(f"{arc(48, 36, 28.5, 142, 218)} {arc(48, 36, 28.5, -38, 38)}", colour, 3.5),
        text(48, 41.5, "ABS", 15, colour, weight="bold"),
    )


def airbag_symbol(colour):
    return group(
        circle(32, 27, 11.5, colour),
        circle(62, 16, 5.5, colour),
        line("M59.5 28.5 L54 47", colour, 10),
        line("M54 49 L38 46 L29 58", colour, 6.5),
        line("M72 27 L63 58 H44", colour, 3),
    )


def dashboard_lamp(symbol, colour, face, edge):
    return svg(96, 72, tile(96, 72, 10, face, edge), symbol(colour))


def dashboard_lamps():
    lamps = {
        "OBD": (engine_symbol, "#ffb81f"),
        "ABS": (abs_symbol, "#ffb81f"),
        "AIRBAG": (airbag_symbol, "#ff4d42"),
    }
    for name, (symbol, lit) in lamps.items():
        yield f"RC_MIL_{name}_OFF", dashboard_lamp(symbol, SLATE, INK, SLATE)
        yield f"RC_MIL_{name}_ON", dashboard_lamp(symbol, lit, INK, lit)
        yield f"RC_MIL_{name}_EMPTY", dashboard_lamp(symbol, SILVER, PAPER, SILVER)


# ---- Message icons and device pictures ----


def traffic_light(lit_row, colour):
    lamps = (circle(29, 12.5 + 16.5 * row, 7, colour if row == lit_row else SLATE)
             for row in range(3))
    return svg(58, 58, placed(16, 1, tile(26, 56, 9, INK, STEEL)), *lamps)


def message_icons():
    yield "RC_ICON_INFO", svg(
        58, 58, circle(29, 29, 26, BLUE), circle(29, 16.5, 3.8, WHITE),
        line("M29 27 V43", WHITE, 6),
    )
    yield "RC_ICON_WARNING", svg(
        58, 58, shape("M29 7 L53 50 H5 Z", AMBER, **pen(AMBER, 6)),
        line("M29 21 V35", INK, 5), circle(29, 44, 3.1, INK),
    )
    yield "RC_ICON_ERROR", svg(
        58, 58, circle(29, 29, 26, RED), line("M20 20 L38 38 M38 20 L20 38", WHITE, 6),
    )
    yield "RC_ICON_GREEN_LIGHT", traffic_light(2, "#35e06a")
    yield "RC_ICON_RED_LIGHT", traffic_light(0, "#ff4d42")


def connector(x, y):
    pins = (circle(x + 8 + 6 * column, y + 10 + 7 * row, 1.6, AMBER)
            for row in range(2) for column in range(6))
    return group(rect(x, y, 46, 26, INK, rx=4, **pen(STEEL, 2)), *pins)


def control_unit():
    lugs = (rect(3, y, 154, 16, SILVER, rx=8, **pen(STEEL, 2)) for y in (20, 64))
    holes = (circle(x, y, 3, SLATE) for x in (11, 149) for y in (28, 72))
    fins = (line(f"M{x} 22 V70", STEEL, 2.5) for x in (30, 37, 44, 116, 123, 130))
    return svg(
        160, 120, *lugs, *holes, rect(19, 9, 122, 84, "#dde3ea", rx=8, **pen(STEEL, 2)), *fins,
        rect(53, 28, 54, 36, BLUE, rx=4), text(80, 53, "ECU", 20, WHITE, weight="bold"),
        connector(30, 84), connector(84, 84),
    )


def radio_logo(*symbol):
    return svg(64, 64, rect(2, 2, 60, 60, BLUE, rx=14), *symbol)


def devices():
    yield "RC_REAL_ECU", control_unit()
    yield "RC_BLUETOOTH_LOGO", radio_logo(line("M21 22 L42 42 L31 52 V12 L42 22 L21 42", WHITE, 4))


# ---- Oxygen-sensor pictures (720 x 230) ----

Words = namedtuple(
    "Words",
    "rich lean time threshold switch_time low high minimum maximum transitions period "
    "engine catalyst exhaust bank sensor",
)

# The last word, a sensor, as written after a comma: German keeps the capital of its nouns.
WORDS = {
    "EN": Words(
        "Rich", "Lean", "Time", "Threshold voltage", "Switch time",
        "Low voltage for switch time", "High voltage for switch time",
        "Minimum voltage", "Maximum voltage", "Time between transitions", "Sensor period",
        "Engine", "Catalyst", "Exhaust", "Bank", "sensor"),
    "FR": Words(
        "Riche", "Pauvre", "Temps", "Tension de seuil", "Temps de commutation",
        "Tension basse (temps de commutation)", "Tension haute (temps de commutation)",
        "Tension minimale", "Tension maximale", "Temps entre transitions", "Période de la sonde",
        "Moteur", "Catalyseur", "Échappement", "Banc", "sonde"),
    "SV": Words(
        "Fet", "Mager", "Tid", "Tröskelspänning", "Omslagstid",
        "Låg spänning för omslagstid", "Hög spänning för omslagstid",
        "Lägsta spänning", "Högsta spänning", "Tid mellan omslag", "Sensorns periodtid",
        "Motor", "Katalysator", "Avgasrör", "Bank", "sensor"),
    "DA": Words(
        "Fed", "Mager", "Tid", "Tærskelspænding", "Skiftetid",
        "Lav spænding for skiftetid", "Høj spænding for skiftetid",
        "Minimumsspænding", "Maksimumsspænding", "Tid mellem skift", "Sensorens periodetid",
        "Motor", "Katalysator", "Udstødning", "Bank", "sensor"),
    "NL": Words(
        "Rijk", "Arm", "Tijd", "Drempelspanning", "Schakeltijd",
        "Lage spanning voor schakeltijd", "Hoge spanning voor schakeltijd",
        "Minimale spanning", "Maximale spanning", "Tijd tussen overgangen", "Sensorperiode",
        "Motor", "Katalysator", "Uitlaat", "Bank", "sensor"),
    "NO": Words(
        "Fet", "Mager", "Tid", "Terskelspenning", "Vekslingstid",
        "Lav spenning for vekslingstid", "Høy spenning for vekslingstid",
        "Minimumsspenning", "Maksimumsspenning", "Tid mellom vekslinger", "Sensorens periodetid",
        "Motor", "Katalysator", "Eksos", "Bank", "sensor"),
    "DE": Words(
        "Fett", "Mager", "Zeit", "Schwellenspannung", "Schaltzeit",
        "Untere Spannung für die Schaltzeit", "Obere Spannung für die Schaltzeit",
        "Minimale Spannung", "Maximale Spannung", "Zeit zwischen Übergängen", "Periodendauer",
        "Motor", "Katalysator", "Auspuff", "Bank", "Sonde"),
    "ES": Words(
        "Rica", "Pobre", "Tiempo", "Tensión umbral", "Tiempo de conmutación",
        "Tensión baja (tiempo de conmutación)", "Tensión alta (tiempo de conmutación)",
        "Tensión mínima", "Tensión máxima", "Tiempo entre transiciones", "Periodo del sensor",
        "Motor", "Catalizador", "Escape", "Banco", "sensor"),
    "IT": Words(
        "Ricca", "Magra", "Tempo", "Tensione di soglia", "Tempo di commutazione",
        "Tensione bassa (tempo di commutazione)", "Tensione alta (tempo di commutazione)",
        "Tensione minima", "Tensione massima", "Tempo tra le transizioni", "Periodo della sonda",
        "Motore", "Catalizzatore", "Scarico", "Bancata", "sonda"),
    "FI": Words(
        "Rikas", "Laiha", "Aika", "Kynnysjännite", "Vaihtoaika",
        "Vaihtoajan alajännite", "Vaihtoajan yläjännite",
        "Pienin jännite", "Suurin jännite", "Vaihtojen välinen aika", "Anturin jaksonaika",
        "Moottori", "Katalysaattori", "Pakoputki", "Lohko", "anturi"),
    "PT": Words(
        "Rica", "Pobre", "Tempo", "Tensão de limiar", "Tempo de comutação",
        "Tensão baixa (tempo de comutação)", "Tensão alta (tempo de comutação)",
        "Tensão mínima", "Tensão máxima", "Tempo entre transições", "Período do sensor",
        "Motor", "Catalisador", "Escapamento", "Banco", "sensor"),
    "PL": Words(
        "Bogata", "Uboga", "Czas", "Napięcie progowe", "Czas przełączania",
        "Dolne napięcie pomiaru czasu przełączania", "Górne napięcie pomiaru czasu przełączania",
        "Napięcie minimalne", "Napięcie maksymalne", "Czas między przejściami", "Okres sygnału",
        "Silnik", "Katalizator", "Wydech", "Bank", "czujnik"),
}


def card(*parts):
    return svg(720, 230, tile(720, 230, 8, WHITE, SILVER), *parts)


def arrow_head(x, y, direction, colour):
    return placed(x, y, shape("M0 0 L-6 -3 V3 Z", colour), turn=direction)


def test_tag(x, y, test_id):
    """A test id's label: slate for a voltage, blue for a time."""
    colour = BLUE if test_id in (0x05, 0x06, 0x09, 0x0A) else SLATE
    return group(
        rect(x - 14, y - 8, 28, 16, colour, rx=4),
        text(x, y + 4, f"${test_id:02X}", 11, WHITE, weight="bold"),
    )


def guide(start, end, colour):
    return line(through(start, end), colour, cap="butt", stroke_dasharray="3 3")


def time_span(test_id, start, end, y, tag_y):
    """A dimension line at height y between two points of the curve."""
    left, right = start[0], end[0]
    return group(
        guide(start, (left, y), BLUE), guide(end, (right, y), BLUE),
        line(through((left + 3, y), (right - 3, y)), BLUE),
        arrow_head(left, y, 180, BLUE), arrow_head(right, y, 0, BLUE),
        test_tag((left + right) / 2, tag_y, test_id),
    )


def waveform(words):
    left, right, top, bottom = 32.5, 376.5, 32.5, 182.5
    middle, swing, first_peak, period = 105.5, 60, 50.5, 156
    switch_phase = 36  # degrees between a threshold crossing and the switch-time voltages

    def at(phase):
        return first_peak + period * phase / 360, middle - swing * math.cos(math.radians(phase))

    levels = {0x08: 0, 0x04: 90 - switch_phase, 0x03: 90 + switch_phase, 0x07: 180}
    parts = [
        rect(left, top, right - left, middle - top, "#fef3dc"),
        rect(left, middle, right - left, bottom - middle, "#e8f2fc"),
        placed(24, (top + middle) / 2, text(0, 0, words.rich, 12, INK), turn=-90),
        placed(24, (middle + bottom) / 2, text(0, 0, words.lean, 12, INK), turn=-90),
        line(through((left, 18), (left, bottom), (right + 20, bottom)), SLATE),
        arrow_head(left, 13, -90, SLATE), text(20, 25, "V", 12, INK),
        arrow_head(right + 26, bottom, 0, SLATE),
        text(right + 26, bottom + 18, words.time, 12, INK, "end"),
    ]
    for test_id, phase in levels.items():
        y = math.floor(at(phase)[1]) + 0.5
        parts += [guide((left, y), (right, y), STEEL), test_tag(right + 14, y, test_id)]
    for test_id, crossing in ((0x05, 90), (0x06, 270)):
        parts.append(
            time_span(test_id, at(crossing - switch_phase), at(crossing + switch_phase), 193.5, 210)
        )
    parts += [
        time_span(0x09, at(450), at(630), 193.5, 210),
        time_span(0x0A, at(0), at(360), 21.5, 21.5),
        line(through(*(at(phase) for phase in range(-36, 751, 6))), RED, 2.5),
    ]
    for test_id, crossing in ((0x01, 450), (0x02, 630)):
        x, y = at(crossing)
        parts += [circle(x, y, 4, SLATE, **pen(WHITE, 1.5)), test_tag(x + 22, y, test_id)]
    return group(*parts)


def legend(words):
    leaning = f"{words.rich} → {words.lean}".lower()
    enriching = f"{words.lean} → {words.rich}".lower()
    captions = (
        f"{words.threshold}, {leaning}", f"{words.threshold}, {enriching}", words.low, words.high,
        f"{words.switch_time}, {leaning}", f"{words.switch_time}, {enriching}",
        words.minimum, words.maximum, words.transitions, words.period,
    )
    return group(*(
        placed(440, 21 * test_id, test_tag(0, 0, test_id), text(21, 4, caption, 12, INK, "start"))
        for test_id, caption in enumerate(captions, 1)
    ))


def pipe(outline, width):
    return line(outline, PIPE, width, cap="butt")


def oxygen_sensor(x, y, side, words, bank, position):
    """A sensor screwed into the pipe at (x, y), above it (side -1) or below it (side 1)."""
    probe = (
        rect(-2, -8, 4, 10, SLATE, rx=2), rect(-7, -12, 14, 5, SLATE, rx=1),
        rect(-4.5, -27, 9, 15, AMBER, rx=2, **pen(OCHRE)), line("M0 -28 V-33", SLATE, 2),
    )
    caption = f"{words.bank} {bank}, {words.sensor} {position}"
    return group(
        placed(x, y, *probe, turn=180 if side > 0 else 0),
        text(x, y + 5 + 44 * side, caption, 13, INK, weight="bold"),
    )


def exhaust_bank(y, side, words, bank, sensors):
    """A row of cylinders at height y, its manifold on that side, its catalyst and sensors."""
    pipe_y = y + 38 * side
    parts = []
    for x in (58, 96, 134, 172):
        parts += [
            pipe(f"M{x} {y} V{pipe_y - 18 * side} Q{x} {pipe_y} {x + 18} {pipe_y} H200", 9),
            circle(x, y, 14, PAPER, **pen(SILVER, 3)),
        ]
    parts += [
        line(f"M194 {pipe_y} H570", PIPE, 14),
        placed(
            375, pipe_y,
            shape("M-68 -7 L-52 -20 H52 L68 -7 V7 L52 20 H-52 L-68 7 Z", PAPER, **pen(STEEL, 2)),
            text(0, 4.5, words.catalyst, 13, INK),
        ),
        rect(540, pipe_y - 17, 104, 34, PAPER, rx=12, **pen(STEEL, 2)),
        text(592, pipe_y + 4.5, words.exhaust, 13, INK),
        pipe(f"M645 {pipe_y} H670", 14),
        line(f"M679 {pipe_y} H697", STEEL, 2), arrow_head(703, pipe_y, 0, STEEL),
    ]
    parts += [oxygen_sensor(x, pipe_y, side, words, bank, position)
              for position, x in enumerate((255, 490)[:sensors], 1)]
    return group(*parts)


def engine_block(top, height, caption_y, words):
    return group(
        rect(30, top, 170, height, SLATE, rx=10),
        text(115, caption_y, words.engine, 13, WHITE, weight="bold"),
    )


def one_bank(words, sensors):
    return card(engine_block(124, 62, 178, words), exhaust_bank(144, -1, words, 1, sensors))


def two_banks(words):
    # Drawn smaller so that the captions above and below both banks fit the card.
    return card(placed(
        42, 115, engine_block(-44, 88, 4.5, words),
        exhaust_bank(-26, -1, words, 1, 2), exhaust_bank(26, 1, words, 2, 2), scale=0.88,
    ))


def oxygen_sensor_pictures():
    # The layouts are named after their bit mask of fitted sensors (service 01, PID 13).
    for language, words in WORDS.items():
        yield f"RC_02S_TIDS_{language}", card(waveform(words), legend(words))
        yield f"RC_02S_01_{language}", one_bank(words, 1)
        yield f"RC_02S_03_{language}", one_bank(words, 2)
        yield f"RC_02S_33_{language}", two_banks(words)


# ---- Button glyphs and link lamps (16 x 16) ----


def glyphs():
    # Straight edges lie on pixel boundaries so that they stay crisp at natural size.
    drawings = {
        "SEND_ICON": [shape("M1 6 H8 V1.5 L15 8 L8 14.5 V10 H1 Z", GREEN)],
        "CLEAR_ICON": [line("M3.5 3.5 L12.5 12.5 M12.5 3.5 L3.5 12.5", RED, 3)],
        "SAVE_ICON": [
            shape("M2 1 H12.5 L15 3.5 V14 L14 15 H2 L1 14 V2 Z", BLUE),
            rect(4, 2, 7, 4, WHITE), rect(8, 2, 2, 3, BLUE), rect(3, 9, 10, 5, WHITE),
            rect(5, 11, 6, 1, STEEL),
        ],
        "OPEN_ICON": [
            shape("M1 2 H6 L8 4 H14 V14 H1 Z", OCHRE), shape("M4 7 H16 L14 14 H1 Z", "#ffc247"),
        ],
        "READ_ICON": [
            shape("M2.5 0.5 H10 L13.5 4 V15.5 H2.5 Z", WHITE, **pen(STEEL)),
            line("M9.5 0.5 V4.5 H13.5", STEEL),
            *(rect(5, y, 6, 1, BLUE) for y in (7, 9, 11)),
        ],
        "DTC_ICON": [
            shape("M8 1.5 L15 14.5 H1 Z", AMBER, **pen(OCHRE)),
            rect(7, 6, 2, 4, INK), rect(7, 11, 2, 2, INK),
        ],
        "COHERENCY_ICON": [circle(8, 8, 7.5, GREEN), line("M4.5 8.3 L7 10.8 L11.5 5.6", WHITE, 2)],
        "SEARCH_ICON": [circle(6.5, 6.5, 4.5, "none", **pen(STEEL, 2)), line("M10 10 L14.5 14.5", STEEL, 2.5)],
        "HELP_ICON": [
            circle(8, 8, 7.5, BLUE), line("M5.6 6 C5.6 3 10.4 3 10.4 6 C10.4 7.8 8 7.6 8 9.6", WHITE, 1.7),
            circle(8, 12.2, 1.1, WHITE),
        ],
        "GRAPH_ICON": [
            shape("M0 1 H2 V13 H16 V15 H0 Z", STEEL), line("M4 10 L7 5 L10 8.5 L14.5 2.5", BLUE, 2),
        ],
        "DASH_ICON": [
            circle(8, 8, 7.5, INK, **pen(STEEL)), line(arc(8, 8, 5, 150, 390), SKY, 1.5),
            line("M8 8.5 L11 5", AMBER, 1.5), circle(8, 8.5, 1.6, WHITE),
        ],
        "CANALYSER_ICON": [
            rect(0.5, 1.5, 15, 13, INK, rx=1.5, **pen(STEEL)),
            line("M2.5 6.5 H4.5 V3.5 H7.5 V6.5 H10.5 V3.5 H13.5", SKY, cap="square"),
            line("M2.5 9.5 H4.5 V12.5 H7.5 V9.5 H10.5 V12.5 H13.5", AMBER, cap="square"),
        ],
        "TRASH_ICON": [
            shape("M6 1 H10 V2 H14 V4 H2 V2 H6 Z M3 5 H13 V14 L12 15 H4 L3 14 Z", STEEL),
            rect(5, 7, 1, 6, WHITE), rect(7, 7, 2, 6, WHITE), rect(10, 7, 1, 6, WHITE),
        ],
        "STOP_ICON": [rect(2, 2, 12, 12, RED, rx=1.5)],
        "CHART_START": [shape("M3.5 2 L13.5 8 L3.5 14 Z", GREEN, **pen(GREEN))],
        # Shown while a run goes on, on the button that pauses it.
        "CHART_RESUME": [rect(3, 2, 3.5, 12, AMBER, rx=0.75), rect(9.5, 2, 3.5, 12, AMBER, rx=0.75)],
        "CLOSE_ICON": [
            rect(1, 1, 14, 14, STEEL, rx=2), line("M5 5 L11 11 M11 5 L5 11", WHITE, 2),
        ],
    }
    for name, parts in drawings.items():
        yield f"RC_{name}", svg(16, 16, *parts)


def link_lamps():
    lamps = {
        "TX_ON": ("#ffe81f", "#b39b00"), "TX_OFF": ("#6e6a24", "#8a8650"),
        "RX_ON": ("#2df04f", "#149c2c"), "RX_OFF": ("#17502a", "#4d7a5a"),
    }
    for name, (face, edge) in lamps.items():
        yield f"RC_{name}", svg(16, 16, circle(8, 8, 6.5, face, **pen(edge)))


# ---- Flags (16 x 12) ----


def rows(*colours):
    height = 12 / len(colours)
    return [rect(0, height * row, 16, height, colour) for row, colour in enumerate(colours)]


def columns(hoist, middle, fly):
    return [rect(0, 0, 5, 12, hoist), rect(5, 0, 6, 12, middle), rect(11, 0, 5, 12, fly)]


def cross(x, colour, width):
    return line(f"M{x} 0 V12 M0 6 H16", colour, width, cap="butt")


def union_flag():
    # The saltires are polygons because a stroke would stick out past the corners.
    def saltire(colour, width):
        x, y = width / 1.2, width / 1.6
        falling = [(0, 0), (x, 0), (16, 12 - y), (16, 12), (16 - x, 12), (0, y)]
        rising = [(16 - px, py) for px, py in falling]
        return shape(through(*falling), colour) + shape(through(*rising), colour)

    return [*rows("#012169"), saltire(WHITE, 2.2), saltire("#c8102e", 0.8),
            cross(8, WHITE, 4), cross(8, "#c8102e", 2)]


def flags():
    drawings = {
        "DA": [*rows("#c8102e"), cross(6, WHITE, 2)],
        "DE": rows("#000000", "#dd0000", "#ffce00"),
        "EN": union_flag(),
        "ES": rows("#c60b1e", "#ffc400", "#ffc400", "#c60b1e"),
        "FI": [*rows(WHITE), cross(6, "#003580", 4)],
        "FR": columns("#0055a4", WHITE, "#ef4135"),
        "IT": columns("#009246", WHITE, "#ce2b37"),
        "NL": rows("#ae1c28", WHITE, "#21468b"),
        "NO": [*rows("#ba0c2f"), cross(6, WHITE, 4), cross(6, "#00205b", 2)],
        "PL": rows(WHITE, "#dc143c"),
        "PT": [
            *rows("#009c3b"), shape("M8 1.3 L14.7 6 L8 10.7 L1.3 6 Z", "#ffdf00"),
            circle(8, 6, 2.7, "#002776"), line("M5.7 5.3 Q8.3 5 10.3 6.7", WHITE, 0.6),
        ],
        "RU": rows(WHITE, "#0039a6", "#d52b1e"),
        "SV": [*rows("#006aa7"), cross(6, "#fecc02", 2)],
    }
    border = rect(0.5, 0.5, 15, 11, "none", stroke=STEEL, stroke_opacity=0.45)
    for language, parts in drawings.items():
        yield f"RC_FLAG_{language}", svg(16, 12, *parts, border)


# ---- Product marks ----


def gauge_motif():
    """A dial of radius 100 around the origin, with a diagnostic socket in its gap."""
    ticks = " ".join(through(polar(0, 0, 66, angle), polar(0, 0, 74, angle))
                     for angle in range(150, 391, 30))
    pins = (rect(-31 + 8.3 * column, y, 4, 7, INK, rx=1) for y in (66, 79) for column in range(8))
    return group(
        line(arc(0, 0, 92, 148, 325), SKY, 16), line(arc(0, 0, 92, 339, 392), AMBER, 16),
        line(ticks, SILVER, 4),
        placed(0, 0, shape("M0 -9 L62 0 L0 9 Z", AMBER, **pen(AMBER, 3)), turn=-45),
        circle(0, 0, 16, WHITE), circle(0, 0, 6, INK),
        shape("M-43 60 H43 L35 92 H-35 Z", WHITE, **pen(WHITE, 7)), *pins,
    )


def app_icon():
    return group(tile(64, 64, 14, INK, SLATE), placed(32, 32.5, gauge_motif(), scale=0.25))


def product_marks():
    # The foot of the logo stays empty: the splash window writes the version there.
    yield "RC_LOGO", svg(
        444, 444, tile(444, 444, 48, INK, SLATE), placed(222, 156, gauge_motif(), scale=1.12),
        text(222, 342, "Quenvar", 68, WHITE, weight="bold"),
    )
    yield "RC_APP_ICON", svg(64, 64, app_icon())
    yield "RC_BANNER", svg(
        291, 94, placed(7, 9, app_icon(), scale=1.19),
        text(94, 54, "Quenvar", 46, INK, "start", "bold"),
        text(96, 77, "OBD-II", 16, BLUE, "start", "bold"), line("M158 71.5 H278", AMBER, 3),
    )


def wifi_logo():
    waves = " ".join(arc(32, 46, radius, 225, 315) for radius in (11, 20, 29))
    yield "RC_WIFI_LOGO", radio_logo(line(waves, WHITE, 4), circle(32, 46, 4, WHITE))


# ---- Output ----


def write_collection(name, *families):
    """Writes images/<name>/ and <name>.qrc from families of (picture name, SVG) pairs."""
    pictures = dict(picture for family in families for picture in family)
    folder = RESOURCES / "images" / name
    folder.mkdir(parents=True, exist_ok=True)
    for stale in folder.glob("*.svg"):
        stale.unlink()
    entries = ""
    for alias, drawing in sorted(pictures.items()):
        (folder / f"{alias}.svg").write_bytes(drawing.encode())
        entries += "    " + element("file", f"images/{name}/{alias}.svg", alias=alias)
    index = f'<RCC>\n  <qresource prefix="/{name}">\n{entries}  </qresource>\n</RCC>\n'
    (RESOURCES / f"{name}.qrc").write_bytes(index.encode())


def write_beep(path):
    rate, pitch, count = 22050, 880, 3300
    # Fading in and out keeps the tone from clicking.
    samples = [
        round(9000 * math.sin(math.pi * n / count) * math.sin(math.tau * pitch * n / rate))
        for n in range(count)
    ]
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as sound:
        sound.setparams((1, 2, rate, count, "NONE", ""))
        sound.writeframes(struct.pack(f"{count}h", *samples))


# ---- the needle dashboard (bin/dash/dsh1) ----

DASH = RESOURCES / "bin" / "dash" / "dsh1"
DASH_SIZE = (1024, 517)
NEEDLE_KEY = (255, 0, 255)  # the see-through colour; the program takes it from the bottom-left pixel

# name, dial pivot, radius, needle picture (width, height), rest/min angle, max angle, clockwise, value range
DASH_NEEDLES = [
    ("speed", (250, 300), 180, (150, 20), 330, 210, 1, (0, 240)),
    ("rpm", (774, 300), 180, (150, 20), 330, 210, 1, (0, 8000)),
    ("coolant", (512, 175), 60, (70, 12), 30, 150, 1, (40, 130)),
    ("air", (512, 325), 60, (70, 12), 150, 30, 0, (-20, 80)),
]


def speed_degrees(v):
    """The speed dial's own scale: 1.2 degrees per km/h to 100, 1.5 to 120, 0.75 above."""
    if v < 100:
        return v * 1.2
    if v < 120:
        return 120 + (v - 100) * 1.5
    return 150 + (v - 120) * 0.75


def needle_direction(angle):
    """Needles point left at 0 degrees and turn clockwise on the screen."""
    r = math.radians(angle)
    return -math.cos(r), -math.sin(r)


def linear_angle(value, low, high, start, end, clockwise):
    sweep = (end - start) % 360 if clockwise else (start - end) % 360
    offset = (value - low) / (high - low) * sweep
    return start + offset if clockwise else start - offset


def scale_marks(centre, radius, marks):
    """marks: (angle, length, width, label or None)."""
    cx, cy = centre
    parts = []
    for angle, length, width, label in marks:
        dx, dy = needle_direction(angle)
        parts.append(element("line", x1=cx + dx * radius, y1=cy + dy * radius, x2=cx + dx * (radius - length),
                             y2=cy + dy * (radius - length), stroke=PAPER, stroke_width=width))
        if label is not None:
            size = 18 if radius > 100 else 11
            tx, ty = cx + dx * (radius - length - size), cy + dy * (radius - length - size) + size * 0.35
            parts.append(element("text", escape(label), x=tx, y=ty, fill=PAPER, font_family="DejaVu Sans",
                                 font_size=size, text_anchor="middle"))
    return "".join(parts)


def dial_face(centre, radius, caption, marks):
    cx, cy = centre
    return (element("circle", cx=cx, cy=cy, r=radius + 14, fill=SLATE, stroke=PIPE, stroke_width=3)
            + element("circle", cx=cx, cy=cy, r=radius + 4, fill=INK)
            + scale_marks(centre, radius, marks)
            + element("text", escape(caption), x=cx, y=cy + radius * 0.45, fill=SKY, font_family="DejaVu Sans",
                      font_size=20 if radius > 100 else 11, text_anchor="middle"))


def dashboard_dial():
    width, height = DASH_SIZE
    speed = [(330 + speed_degrees(v), 22 if v % 20 == 0 else 12, 3 if v % 20 == 0 else 1.5,
              str(v) if v % 20 == 0 else None) for v in range(0, 241, 10)]
    rpm = [(linear_angle(v, 0, 8000, 330, 210, True), 22 if v % 1000 == 0 else 12, 3 if v % 1000 == 0 else 1.5,
            str(v // 1000) if v % 1000 == 0 else None) for v in range(0, 8001, 500)]
    coolant = [(linear_angle(v, 40, 130, 30, 150, True), 10, 2, str(v) if v in (40, 85, 130) else None)
               for v in range(40, 131, 15)]
    air = [(linear_angle(v, -20, 80, 150, 30, False), 10, 2, str(v) if v in (-20, 30, 80) else None)
           for v in range(-20, 81, 25)]
    body = (element("rect", x=0, y=0, width=width, height=height, fill="#10161f")
            + element("rect", x=0, y=0, width=width, height=24, fill=SLATE)
            + element("rect", x=8, y=32, width=width - 16, height=height - 40, rx=60, fill="#17202c",
                      stroke=PIPE, stroke_width=2)
            + dial_face((250, 300), 180, "km/h", speed)
            + dial_face((774, 300), 180, "x1000 rpm", rpm)
            + dial_face((512, 175), 60, "°C", coolant)
            + dial_face((512, 325), 60, "air °C", air)
            + element("rect", x=444, y=402, width=136, height=68, rx=6, fill=SLATE, stroke=PIPE))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="{width}" '
            f'height="{height}" viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def write_bmp(path, width, height, pixel):
    """A 24-bit Windows bitmap; pixel(x, y) gives (r, g, b), y from the top."""
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row) + bytes(stride - width * 3))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    path.write_bytes(header + info + data)


def needle_picture(path, width, height, pivot_x):
    """A tapered needle pointing left from its pivot, with a short tail and a hub."""
    mid = (height - 1) / 2
    hub = height / 2 - 1

    def pixel(x, y):
        if (x - pivot_x) ** 2 + (y - mid) ** 2 <= hub ** 2:
            return (0x46, 0x54, 0x66) if (x - pivot_x) ** 2 + (y - mid) ** 2 > (hub * 0.45) ** 2 else (0xC9, 0xD1, 0xDB)
        if 2 <= x <= pivot_x:
            half = 0.6 + (x - 2) / (pivot_x - 2) * height * 0.22
        elif pivot_x < x <= width - 3:
            half = height * 0.2
        else:
            return NEEDLE_KEY
        return (0xFF, 0x5A, 0x1F) if abs(y - mid) <= half else NEEDLE_KEY

    write_bmp(path, width, height, pixel)


def write_dashboard():
    DASH.mkdir(parents=True, exist_ok=True)
    (DASH / "dial.svg").write_bytes(dashboard_dial().encode())
    width, height = DASH_SIZE
    config = ["[BackGround]", f"DashWidth={width}", f"DashHeight={height}", "DashFileName=dial.svg",
              "ScreenLeft=452", "ScreenTop=410", ""]
    for number, (name, (bx, by), radius, (w, h), start, end, clockwise, (low, high)) in enumerate(DASH_NEEDLES, 1):
        pivot_x = w - h // 2 - 5
        needle_picture(DASH / f"needle_{name}.bmp", w, h, pivot_x)
        config += [f"[Needle{number}]", f"Width={w}", f"Height={h}", f"BackRotCenterX={bx}",
                   f"BackRotCenterY={by}", f"NeedleRotCenterX={pivot_x}", f"NeedleRotCenterY={h // 2}",
                   f"NeedleInitPos={start}", f"NeedleMinPos={start}", f"NeedleMaxPos={end}",
                   f"NeedleClockWise={clockwise}", f"NeedleMinValue={low}", f"NeedleMaxValue={high}", "PID=0",
                   f"FileName=needle_{name}.bmp", ""]
    (DASH / "dsh_config.ini").write_bytes("\r\n".join(config).encode())


def main():
    write_collection(
        "library", dashboard_lamps(), message_icons(), devices(), oxygen_sensor_pictures()
    )
    write_collection("program", glyphs(), link_lamps(), flags(), product_marks(), wifi_logo())
    write_beep(RESOURCES / "bin" / "Sound" / "beep.wav")
    write_dashboard()


if __name__ == "__main__":
    main()
