-- The picture behind a shared death: a dark corner of the machine, a row of
-- spikes, the creature knocked out among red sparks on the left. The right
-- half stays dark and even, where the game writes "DEAD!!", the run and the
-- count of attempts in white.
-- One picture of 568 by 320, written by spritepack --image at the three
-- scales; drawn antialiased, in its own colours (nothing tints it).
sheet{ name = "shareDie01", style = "vector" }

local poses = require("poses")
local W, H = 568, 320

-- The creature's layers in the first stage's colours.
local creature = poses.drawFigure

-- One spike of the row: a dark tooth with a lit edge.
local function spike(x, y, size, r)
  push()
  translate(x, y)
  rotate(r or 0)
  color("#3a3f58")
  poly{ -size / 2, 0, 0, -size, size / 2, 0 }
  color("#8a93b8", 0.7)
  line(0, -size, size / 2, 0, 1.5)
  pop()
end

frame("shareDie01", W, H, function(w, h)
  -- The machine's dark inside.
  linear(0, 0, 0, h, {{0, "#17142a"}, {1, "#07060d"}})
  rect(0, 0, w, h)
  -- A red glow where it fell.
  local cx, cy = 160, 170
  radial(cx, cy, 0, 170, {{0, "#c81e3c", 0.55}, {0.6, "#5a0f2a", 0.25}, {1, "#5a0f2a", 0}})
  circle(cx, cy, 170)
  -- Pipes in the back.
  color("#262340")
  rect(0, 40, w, 10)
  rect(0, 84, w * 0.5, 6)
  rect(330, 0, 8, h)
  rect(460, 0, 5, h)
  -- The spikes along the floor and the ceiling.
  for k = 0, 10 do spike(10 + k * 28, 320, 34) end
  for k = 0, 6 do spike(12 + k * 32, 0, 26, 180) end
  -- The shattered platform it held.
  push()
  translate(250, 230)
  rotate(-18)
  color("#e8e8f0", 0.85)
  rrect(-40, -7, 46, 14, 6)
  rotate(30)
  rrect(12, -9, 34, 14, 6)
  pop()
  -- Sparks.
  local sparks = { {90, 110, 3}, {230, 120, 2}, {200, 250, 2.5}, {80, 230, 2}, {260, 170, 3},
                   {130, 70, 2}, {50, 160, 2.5}, {210, 60, 1.5}, {280, 90, 2}, {120, 270, 1.5} }
  for _, s in ipairs(sparks) do
    color("#ff4f5e", 0.9)
    circle(s[1], s[2], s[3])
    color("#ffd0d5", 0.5)
    circle(s[1], s[2], s[3] * 0.45)
  end
  -- Its flight trace, fading behind it.
  for i = 1, 12 do
    color("#5df5ff", 0.5 - i * 0.04)
    circle(cx + 14 + i * 9, cy - 10 - i * 5, 3)
  end
  -- The creature, knocked out.
  creature("death01", 1, cx, cy, 4.2, 25)
end)
