#!/usr/bin/env python3
# The levels of stage 1 and the title's level, written as the routes a player takes
# through them, and checked along those routes before they are written (the
# shapes and the route check are the kit's, authorkit.py).
#
#   python3 tools/leveldata/author_stage1.py [--world] [data folder]
#
# A level's par is the one its plan file holds (tools/leveldata/plans/<id>.txt,
# written by the headless player, tools/player/README.md) once it is proved;
# the estimate below stands in only until then.
#
# Rewrites the rows of the levels defined here in levelData.json (every other
# row stays as it is, so levels authored elsewhere survive); with --world it
# also writes worldData.json and runData.json: stage 1's runs and the
# tutorial's afresh, while the runs of stages 2 to 5 keep the levels their
# own scripts gave them (and the run text keeps its runs beyond 12). The
# tutorial's levels are author_stage45.py's. The JSON texts stay the
# source the game builds from: this is an authoring aid, run by hand, and
# `leveldata check` / `leveldata render` work on its output like on any text.
# tools/leveldata/rewrite_all.sh runs it with the other authoring scripts.
import json, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
from authorkit import data_folder, dump_levels, dump_list, level_maker, problems  # noqa: E402
from levelrows import write_levels  # noqa: E402

WRITE_WORLD = '--world' in sys.argv
OUT = data_folder()
levels, L = level_maker()

# ---------------------------------------------------------------------------
# Stage 1. Level id = 10 x run + place (run 1 place 1 is level 11, the filler).
# ---------------------------------------------------------------------------

# Run 1: first hops.
lv = L(11, 'one hop up')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 0, -190)
lv.end(200, -60)
lv.path((a, 'top', 0), (b, 'bottom', 20))

lv = L(12, 'across')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -110)
c = lv.plat('long', 340, 0)
lv.end(520, -120)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))

lv = L(13, 'zig zag')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 160, -140)
c = lv.plat('long', 320, -20)
d = lv.plat('long', 480, -160)
lv.gameboy_on(3, 0.6, 0)
lv.end(650, -40)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', -50))
lv = L(14, 'steps')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 120, -150)
c = lv.plat('long', 280, -70)
d = lv.plat('short', 400, -230)
e = lv.plat('long', 560, -150)
lv.end(560, -360)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0), (e, 'top', 0))

lv = L(15, 'the long way')
a = lv.plat('xlong', 0, 0)
b = lv.plat('long', 190, -130)
c = lv.plat('long', 380, -10)
d = lv.plat('long', 570, -140)
e = lv.plat('xlong', 760, -10)
lv.end(960, -150)
lv.path((a, 'top', 20), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0), (e, 'top', 0))

# Run 2: tilted platforms.
lv = L(21, 'tilted')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 180, -130, -20)
c = lv.plat('long', 360, -20, -15)
lv.end(520, -160)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))
lv = L(22, 'chimney')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 90, -120, 90)
c = lv.plat('long', -90, -240, 90)
d = lv.plat('long', 90, -380, 90)
lv.gameboy_on(3, 0.5, 15)
lv.end(-100, -470)
lv.path((a, 'top', 0), (b, 'bottom', 30), (c, 'top', 20), (d, 'bottom', 30))
lv = L(23, 'over the top')
a = lv.plat('long', 0, 0)
b = lv.plat('xlong', 200, -150, 0)
c = lv.plat('long', 420, -10)
d = lv.plat('long', 600, -150, 25)
lv.end(700, 40)
lv.path((a, 'top', 0), (b, 'bottom', -40), (c, 'top', 0), (d, 'bottom', 0))
lv = L(24, 'drop')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 160, -150)
c = lv.plat('long', 280, 60)
d = lv.plat('long', 440, -90)
lv.end(600, 40)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))
lv = L(25, 'fan')
a = lv.plat('long', 0, 0)
b = lv.plat('short', -140, -160, -30)
c = lv.plat('short', 100, -60)
d = lv.plat('long', 260, -200, 20)
lv.end(420, -60)
lv.path((a, 'top', -30), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))

# Run 3: shorter platforms, longer chains.
lv = L(31, 'small feet')
a = lv.plat('short', 0, 0)
b = lv.plat('short', 150, -140)
c = lv.plat('short', 300, -20)
d = lv.plat('short', 450, -150)
lv.end(620, -40)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))

lv = L(32, 'ladder')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 100, -130, 90)
c = lv.plat('short', -60, -240, 90)
d = lv.plat('short', 100, -350, 90)
e = lv.plat('short', -60, -460, 90)
lv.end(60, -600)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0), (e, 'top', 0))

lv = L(33, 'wide gap')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 230, -120)
c = lv.plat('short', 470, -20)
d = lv.plat('long', 700, -130)
lv.gameboy(590, -100)
lv.end(900, -20)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', -40))

lv = L(34, 'spiral')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -60, 90)
c = lv.plat('long', 80, -250, 0)
d = lv.plat('long', -120, -150, 90)
lv.end(-60, -400)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'bottom', 0), (d, 'top', -40))

lv = L(35, 'tight')
a = lv.plat('short', 0, 0)
b = lv.plat('short', 130, -120, 15)
c = lv.plat('short', 260, -10, -15)
d = lv.plat('short', 390, -130, 15)
e = lv.plat('short', 520, -20)
lv.end(690, -140)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0), (e, 'top', 0))

# Run 4: the first spikes.
lv = L(41, 'first spike')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 300, 0)
lv.spike(1, 150, -20)
c = lv.plat('long', 150, -170)
lv.end(440, -170)
lv.path((a, 'top', 0), (c, 'bottom', 0), (b, 'top', 0))

lv = L(42, 'spike gate')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 180, -150)
lv.spike(2, 100, -45)
c = lv.plat('long', 360, -20)
lv.spike(1, 290, -20)
lv.end(540, -150)
lv.path((a, 'top', -40), (b, 'bottom', -40), (c, 'top', 40))
lv = L(43, 'guarded')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -140)
lv.spike(1, 170, -172)
c = lv.plat('long', 340, -10)
lv.spike(3, 340, 22)
d = lv.plat('long', 510, -150)
lv.gameboy_on(3, 0.5, 20)
lv.end(700, -30)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))
lv = L(44, 'corridor')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 190, -110)
c = lv.plat('long', 380, 0)
d = lv.plat('long', 570, -110)
for x in (95, 285, 475):
    lv.spike(3, x, -150)
lv.end(760, 0)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))

lv = L(45, 'spike field')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 160, -170)
c = lv.plat('short', 320, -40)
d = lv.plat('long', 480, -190)
lv.spike(2, 170, -40)
lv.spike(1, 330, -180)
lv.spike(3, 480, -60)
lv.end(660, -60)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))

# Run 5: spikes and tilted walls.
lv = L(51, 'hanging spikes')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -120, 10)
lv.spike(2, 200, -175)
c = lv.plat('long', 400, 0, -10)
lv.spike(2, 400, 55)
lv.end(580, -140)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))

lv = L(52, 'the shaft')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 90, -130, 90)
c = lv.plat('long', -90, -260, 90)
d = lv.plat('long', 90, -390, 90)
lv.spike(1, 0, -225)
lv.spike(1, 0, -100)
lv.gameboy_on(3, 0.3, 0)
lv.end(-20, -540)
lv.path((a, 'top', -30), (b, 'bottom', 30), (c, 'top', 40), (d, 'bottom', 30))
lv = L(53, 'hook')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -150, -20)
c = lv.plat('long', 340, -30)
lv.spike(2, 250, -40)
lv.spike(3, 60, -110)
lv.end(500, -170)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))
lv = L(54, 'saw teeth')
a = lv.plat('short', 0, 0)
b = lv.plat('short', 140, -130, -15)
c = lv.plat('short', 280, -10, 15)
d = lv.plat('short', 420, -130, -15)
for x in (70, 210, 350):
    lv.spike(3, x, -30)
lv.end(580, -40)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))
lv = L(55, 'crossing')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 0, -220)
c = lv.plat('long', 180, -110, 90)
lv.spike(2, 100, -110)
d = lv.plat('long', 80, 110)
lv.end(220, -10)
lv.path((a, 'top', 40), (b, 'bottom', 40), (c, 'bottom', -30), (d, 'top', 0))

# Run 6: longer levels with spikes.
lv = L(61, 'long climb')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 90, -130, 90)
c = lv.plat('long', -90, -260, 90)
d = lv.plat('long', 90, -390, 90)
e = lv.plat('long', -90, -520, 90)
lv.spike(3, 0, -100)
lv.spike(3, 0, -480)
lv.end(40, -660)
lv.path((a, 'top', -30), (b, 'bottom', 30), (c, 'top', 40), (d, 'bottom', 30), (e, 'top', 30))

lv = L(62, 'islands')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 200, -100)
c = lv.plat('long', 400, 0)
d = lv.plat('short', 600, -100)
e = lv.plat('long', 800, 0)
lv.spike(1, 100, -110)
lv.spike(1, 300, -110)
lv.spike(1, 500, -110)
lv.spike(1, 700, -110)
lv.gameboy(500, -30)
lv.end(990, -110)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0), (e, 'top', 0))

lv = L(63, 'pinball')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -150, -15)
c = lv.plat('long', 330, -10, 20)
d = lv.plat('long', 480, -160, -20)
lv.spike(2, 250, -150)
lv.spike(2, 400, -20)
lv.end(640, -30)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))
lv = L(64, 'wide walls')
a = lv.plat('long', 0, 0)
b = lv.plat('xlong', 130, -120, 90)
c = lv.plat('xlong', -130, -260, 90)
d = lv.plat('xlong', 130, -400, 90)
lv.spike(1, 0, -220)
lv.spike(1, 0, -360)
lv.end(0, -560)
lv.path((a, 'top', 0), (b, 'bottom', 40), (c, 'top', 40), (d, 'bottom', 40))
lv = L(65, 'gauntlet')
a = lv.plat('short', 0, 0)
b = lv.plat('short', 140, -140)
c = lv.plat('short', 280, -20)
d = lv.plat('short', 420, -160)
e = lv.plat('short', 560, -40)
for x, y in ((70, -30), (140, -200), (280, 40), (350, -30), (420, -220), (490, -30)):
    lv.spike(3, x, y)
lv.end(730, -160)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0), (e, 'top', 0))

# Run 7: platforms that move.
lv = L(71, 'lift')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -130, way=[(170, -230)], speed=1)
c = lv.plat('long', 340, 0)
lv.end(520, -130)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))
lv = L(72, 'ferry')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 160, -140, way=[(360, -140)], speed=1)
c = lv.plat('long', 560, 0)
lv.gameboy_on(2, 0.5, 15)
lv.end(740, -130)
lv.path((a, 'top', 0), (b, 'bottom', 0, 0, 1), (c, 'top', 0))
lv = L(73, 'two lifts')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 170, -130, way=[(170, -200)], speed=1.5)
c = lv.plat('short', 340, -20, way=[(340, 60)], speed=1.5)
d = lv.plat('long', 510, -130)
lv.end(690, 0)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))
lv = L(74, 'swing')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 180, -150, way=[(220, -180, 30)], speed=0.6)
c = lv.plat('long', 380, -20)
lv.spike(2, 300, -120)
lv.end(560, -150)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))
lv = L(75, 'conveyor')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 170, -130, way=[(300, -130)], speed=1)
c = lv.plat('short', 450, -20, way=[(580, -20)], speed=1)
d = lv.plat('long', 730, -140)
lv.spike(3, 400, -130)
lv.end(910, -20)
lv.path((a, 'top', 0), (b, 'bottom', 0, 0, 1), (c, 'top', 0, 0, 1), (d, 'bottom', 0))

# Run 8: moving spikes.
lv = L(81, 'patrol')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -150)
lv.spike(2, 60, -110, way=[(160, -60)], speed=1)
c = lv.plat('long', 400, 0)
lv.end(580, -120)
lv.path((a, 'top', -40), (b, 'bottom', 0), (c, 'top', 0))

lv = L(82, 'sentries')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 180, -140)
c = lv.plat('long', 360, 0)
d = lv.plat('long', 540, -140)
lv.spike(1, 90, -160, way=[(90, -40)], speed=1.5)
lv.spike(1, 270, -20, way=[(270, -120)], speed=1.5)
lv.spike(1, 450, -160, way=[(450, -40)], speed=1.5)
lv.gameboy_on(3, 0.3, 15)
lv.end(720, 0)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))
lv = L(83, 'orbit')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 0, -220)
lv.spike(2, -80, -110, way=[(80, -110)], speed=1)
c = lv.plat('long', 200, -60)
lv.end(380, -170)
lv.path((a, 'top', 40), (b, 'bottom', 40), (c, 'top', 0))
lv = L(84, 'crusher')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 190, -130)
c = lv.plat('long', 380, 0)
lv.spike(2, 285, -190, way=[(285, -50)], speed=2)
lv.spike(3, 95, -200)
lv.end(560, -140)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))

lv = L(85, 'traffic')
a = lv.plat('short', 0, 0)
b = lv.plat('short', 150, -150)
c = lv.plat('short', 300, 0)
d = lv.plat('short', 450, -150)
e = lv.plat('short', 600, 0)
lv.spike(3, 75, -110, way=[(75, -20)], speed=1.5)
lv.spike(3, 225, -40, way=[(225, -130)], speed=1.5)
lv.spike(3, 375, -110, way=[(375, -20)], speed=1.5)
lv.spike(3, 525, -40, way=[(525, -130)], speed=1.5)
lv.end(770, -120)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0), (e, 'top', 0))

# Run 9: everything at once.
lv = L(91, 'moving shaft')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 100, -140, 90, way=[(130, -140, 90)], speed=0.5)
c = lv.plat('long', -100, -280, 90, way=[(-130, -280, 90)], speed=0.5)
d = lv.plat('long', 100, -420, 90)
lv.spike(1, 0, -250)
lv.end(-40, -560)
lv.path((a, 'top', -30), (b, 'bottom', 30), (c, 'top', 30), (d, 'bottom', 30))
lv = L(92, 'escort')
a = lv.plat('long', 0, 0)
b = lv.plat('xlong', 220, -150, way=[(420, -150)], speed=1)
lv.spike(2, 220, -210, way=[(420, -210)], speed=1)
c = lv.plat('long', 640, -20)
lv.gameboy_on(2, 0.5, 0)
lv.end(820, -150)
lv.path((a, 'top', 0), (b, 'bottom', 0, 0, 1), (c, 'top', 0))
lv = L(93, 'turnstile')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -140, way=[(200, -110, 30)], speed=0.5)
c = lv.plat('long', 400, 0, way=[(400, -30, -30)], speed=0.5)
lv.spike(1, 300, -110)
lv.end(600, -130)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))
# 94 is also the fifth page of the end credits: the climb runs straight up,
# about 760 px, so the credits' flight reads its three lines on the way.
lv = L(94, 'long haul')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 120, -150, 90, way=[(150, -150, 90)], speed=0.5)
c = lv.plat('long', -120, -310, 90)
d = lv.plat('long', 120, -470, 90, way=[(150, -470, 90)], speed=0.5)
e = lv.plat('long', -120, -630, 90)
lv.spike(2, -70, -150)
lv.spike(2, 70, -310)
lv.spike(2, -70, -470)
lv.spike(2, 70, -630)
lv.end(0, -790)
lv.path((a, 'top', -30), (b, 'bottom', 20), (c, 'top', 20), (d, 'bottom', 20), (e, 'top', 20))
lv = L(95, 'the maze')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 130, -100, 90)
c = lv.plat('long', -130, -240, 90)
d = lv.plat('long', 130, -380, 90)
lv.spike(1, -60, -80)
lv.spike(1, 0, -200)
lv.spike(1, 0, -330)
lv.end(0, -540)
lv.path((a, 'top', -30), (b, 'bottom', 20), (c, 'top', 20), (d, 'bottom', 20))

# Run 10: the hardest of the stage.
lv = L(101, 'needle')
a = lv.plat('short', 0, 0)
b = lv.plat('short', 200, -120)
lv.spike(2, 100, -10)
lv.spike(2, 100, -110)
c = lv.plat('short', 400, 0)
lv.spike(2, 300, -10)
lv.spike(2, 300, -120)
# On a wide screen the end point is in reach from the start: a spike on that
# line keeps the needle's three stops the way through.
lv.spike(1, 490, -135)
lv.end(600, -120)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))
lv = L(102, 'elevator')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 170, -80, way=[(170, -260)], speed=1.5)
c = lv.plat('short', -10, -180)
d = lv.plat('short', 150, -400)
lv.spike(1, 30, -310)
lv.gameboy_on(3, 0.5, 18)
lv.end(-40, -320)
lv.path((a, 'top', 0), (b, 'bottom', 0, 0, 1), (c, 'top', 0), (d, 'bottom', 0))
lv = L(103, 'rush')
a = lv.plat('short', 0, 0)
b = lv.plat('short', 140, -140, way=[(140, -60)], speed=2)
c = lv.plat('short', 280, 0, way=[(280, -80)], speed=2)
d = lv.plat('short', 420, -140, way=[(420, -60)], speed=2)
e = lv.plat('short', 560, 0)
for x in (70, 210, 350, 490):
    lv.spike(3, x, -180)
lv.end(720, -140)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0), (e, 'top', 0))

lv = L(104, 'pendulums')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 190, -140)
c = lv.plat('long', 380, 0)
d = lv.plat('long', 570, -140)
lv.spike(2, 95, -170, way=[(95, -30)], speed=2)
lv.spike(2, 285, -30, way=[(285, -170)], speed=2)
lv.spike(2, 475, -170, way=[(475, -30)], speed=2)
lv.end(760, 0)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))

lv = L(105, 'summit')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 100, -140, 90)
c = lv.plat('long', -100, -280, 90)
d = lv.plat('long', 100, -420, 90, way=[(100, -480, 90)], speed=0.7)
e = lv.plat('long', -100, -560, 90)
lv.spike(2, 0, -250)
lv.spike(2, 0, -390)
lv.end(0, -720)
lv.path((a, 'top', -30), (b, 'bottom', 30), (c, 'top', 30), (d, 'bottom', 30), (e, 'top', 30))

# Run 11: the bonus run.
lv = L(111, 'bonus: dash')
a = lv.plat('xlong', 0, 0)
b = lv.plat('xlong', 220, -120)
c = lv.plat('xlong', 440, 0)
lv.end(640, -120)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))

lv = L(112, 'bonus: carousel')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 180, -140, way=[(200, -170, 30)], speed=0.5)
c = lv.plat('long', 360, 0)
lv.end(540, -140)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))
lv = L(113, 'bonus: cage')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 0, -220)
c = lv.plat('long', 180, -110, 90)
lv.spike(2, 100, -110)
lv.spike(1, -10, -110)
d = lv.plat('long', 80, 110)
lv.end(260, 0)
lv.path((a, 'top', 40), (b, 'bottom', 40), (c, 'bottom', -30), (d, 'top', 0))
lv = L(114, 'bonus: thread')
a = lv.plat('short', 0, 0)
b = lv.plat('short', 170, -150)
c = lv.plat('short', 340, 0)
d = lv.plat('short', 510, -150)
for x, y in ((85, -40), (85, -150), (255, -20), (255, -140), (425, -40), (425, -150)):
    lv.spike(3, x, y)
lv.end(680, -20)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))

lv = L(115, 'bonus: finale')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 180, -140, way=[(260, -140)], speed=1)
c = lv.plat('short', 400, -20, way=[(400, 60)], speed=1)
d = lv.plat('long', 580, -150)
lv.spike(2, 300, -60, way=[(300, -160)], speed=1.5)
lv.spike(1, 490, -40)
lv.end(780, -40)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0), (d, 'bottom', 0))

# The title's level: the one a fresh installation replays behind the title
# (its recording is assets/data/recording427.json, made by tools/recording
# from this route; make it again after a change here).
lv = L(427, 'title: a lap of the screen')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -120, -15)
c = lv.plat('xlong', 360, -10)
d = lv.plat('short', 530, -150)
e = lv.plat('long', 700, -40, 10)
lv.end(870, -170)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 20), (d, 'bottom', 0), (e, 'top', 0))

# ---------------------------------------------------------------------------
for lid, lv in sorted(levels.items()):
    lv.check()
pickups = {r: [lid for lid in range(10 * r + 1, 10 * r + 6) if levels[lid].pickup is not None] for r in range(1, 11)}
for r, ids in pickups.items():
    if len(ids) != 1:
        problems.append('run %d has %d pickups' % (r, len(ids)))
if problems:
    print('\n'.join(problems))
    sys.exit(1)

SCHEMES = {
    1: ['redBlack01', 'redBlack01', 'redBlack02', 'redBlack02', 'redWhite01', 'redWhite01', 'redWhite02', 'redWhite02', 'redBlack01', 'redBlack02', 'redWhite02'],
    2: ['yellowBlack01', 'yellowBlack01', 'blueYellow01', 'blueYellow01', 'blueYellow02', 'blueYellow02', 'flatYellowBlack', 'flatYellowBlack', 'yellowBlack01', 'blueYellow02', 'flatYellowBlack'],
    3: ['tronBlue01', 'tronBlue01', 'tronBlue02', 'tronBlue02', 'tronBlue03', 'tronBlue03', 'blueOrange02', 'blueOrange02', 'tronBlue01', 'tronBlue03', 'blueOrange02'],
    4: ['greenBlack01', 'greenBlack01', 'greenBlack02', 'greenBlack02', 'greenWhite01', 'greenWhite01', 'greenBlack01', 'greenBlack02', 'greenWhite01', 'greenBlack02', 'greenWhite01'],
    5: ['pinkPurple01', 'pinkPurple01', 'purpleBlack01', 'purpleBlack01', 'flatPinkBlack', 'flatPinkBlack', 'pinkPurple01', 'purpleBlack01', 'flatPinkBlack', 'purpleBlack01', 'flatPinkBlack'],
}
NAMES = {
    1: ['BOOT UP', 'TILT', 'SMALL STEPS', 'SHARP', 'SHAFTS', 'GAUNTLET', 'MOVERS', 'PATROLS', 'MIXED SIGNALS', 'OVERCLOCK', 'BONUS: FREE RUN'],
    2: ['BUFFER', 'STACK', 'HEAP', 'POINTER', 'CACHE', 'REGISTER', 'PIPELINE', 'BRANCH', 'INTERRUPT', 'KERNEL', 'BONUS: SANDBOX'],
    3: ['GRID', 'VECTOR', 'CIRCUIT', 'SIGNAL', 'PULSE', 'CARRIER', 'NOISE', 'FILTER', 'FEEDBACK', 'RESONANCE', 'BONUS: STATIC'],
    4: ['ROOT', 'BRANCHES', 'LEAVES', 'CANOPY', 'UNDERGROWTH', 'VINES', 'THICKET', 'CLEARING', 'WILDS', 'OVERGROWTH', 'BONUS: GREENHOUSE'],
    5: ['NEON', 'AFTERGLOW', 'HAZE', 'PRISM', 'SPECTRUM', 'FLARE', 'ECLIPSE', 'ZENITH', 'NOVA', 'SINGULARITY', 'BONUS: AURORA'],
}
# Stages 2 to 5 belong to their own scripts (author_stage23.py and the
# later stages'): their rows keep the levels they list now, and the run
# text keeps every run beyond the ones written here.
def _rows_of(name):
    p = os.path.join(OUT, name)
    return json.load(open(p))[:-1] if os.path.exists(p) else []


# Where a run plays a level written under another: the bonus run opens with
# ten pickups, so it takes the hardest spike levels of the gauntlet (63) and
# the sharp run (45) for the cage (113, now in the gauntlet) and the maze
# (95, now in the sharp run), and the last two runs no longer fall below the
# two before them.
PLAYED1 = {4: [41, 42, 43, 44, 95], 6: [61, 62, 113, 64, 65], 9: [91, 92, 93, 94, 45], 11: [111, 112, 63, 114, 115]}


def stage1_run(r):
    return PLAYED1.get(r, [10 * r + p for p in range(1, 6)])


kept_world = {(w.get('world'), w.get('level')): w for w in _rows_of('worldData.json')}
kept_runs = [r for r in _rows_of('runData.json') if r.get('id', '0').isdigit() and int(r['id']) > 12]
world_rows = []
row_id = 0
for s in range(1, 6):
    for r in range(1, 12):
        row_id += 1
        kept = kept_world.get((str(s), str(r)))
        ids = stage1_run(r) if s == 1 else (json.loads(kept['data']) if kept else [])
        world_rows.append({'id': str(row_id), 'world': str(s), 'level': str(r), 'color': SCHEMES[s][r - 1],
                           'name': NAMES[s][r - 1], 'data': json.dumps(ids, separators=(',', ':'))})
world_rows.append({'id': '0'})

run_rows = []
for r in range(1, 12):
    run_rows.append({'id': str(r), 'data': {'name': 'stage 1 ' + NAMES[1][r - 1].lower(), 'data': stage1_run(r)}})
run_rows.append({'id': '12', 'data': {'name': 'tutorial', 'data': [468, 469, 470, 471, 472]}})
run_rows += sorted(kept_runs, key=lambda r: int(r['id']))
run_rows.append({'id': '0'})


level_rows = write_levels(OUT, levels, dump_levels, 472)
N = len(level_rows) - 1  # the terminator row is not a level
if WRITE_WORLD:
    open(os.path.join(OUT, 'worldData.json'), 'w').write(dump_list(world_rows))
    open(os.path.join(OUT, 'runData.json'), 'w').write(dump_list(run_rows))
print('wrote %d levels (%d authored)' % (N, len(levels)))
for lid in sorted(levels):
    print(lid, levels[lid].par, levels[lid].hops, round(levels[lid].flight), levels[lid].note)
