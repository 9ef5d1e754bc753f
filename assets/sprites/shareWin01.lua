-- The picture behind a shared run result: a bright morning over the floating
-- platforms, the creature leaping for joy on the left, the goal's rings low
-- on the right. The top right stays open sky, where the game writes "BOOM!",
-- the run and the result in white (so the sky there is a deep, even blue);
-- on a narrow screen those texts reach across the whole top of the picture,
-- down to about y 185, so nothing busy stands above that.
-- One picture of 568 by 320, written by spritepack --image at the three
-- scales; drawn antialiased, in its own colours (nothing tints it).
sheet{ name = "shareWin01", style = "vector" }

local poses = require("poses")
local W, H = 568, 320

-- The creature's layers in the first stage's colours.
local creature = poses.drawFigure

local function platform(x, y, w, r)
  push()
  translate(x, y)
  rotate(r or 0)
  color("#1d2b53")
  rrect(-w / 2, -7, w, 14, 7)
  color("#ffcf40")
  rrect(-w / 2 + 4, -5, w - 8, 4, 2)
  pop()
end

frame("shareWin01", W, H, function(w, h)
  -- Sky: warm at the bottom left, deep blue at the top right.
  linear(0, h, w * 0.6, 0, {{0, "#ffb347"}, {0.45, "#ff6f91"}, {1, "#2c3e9e"}})
  rect(0, 0, w, h)
  -- The text side evened out.
  linear(w * 0.45, 0, w, 0, {{0, "#2c3e9e", 0}, {0.35, "#24307f", 0.85}, {1, "#1d2670", 1}})
  rect(0, 0, w, h)
  -- Sun burst behind the creature.
  local cx, cy = 150, 150
  for k = 0, 15 do
    push()
    translate(cx, cy)
    rotate(k * 22.5)
    color("#fff3b0", 0.18)
    poly{ 0, 0, 260, -26, 260, 26 }
    pop()
  end
  radial(cx, cy, 0, 110, {{0, "#fffbe0", 0.95}, {0.5, "#ffe27a", 0.5}, {1, "#ffe27a", 0}})
  circle(cx, cy, 110)
  -- Stars of the far sky.
  color("#ffffff", 0.8)
  for _, s in ipairs{ {330, 30, 2}, {420, 70, 1.5}, {520, 40, 2}, {330, 300, 1.5}, {500, 280, 2}, {30, 30, 1.5} } do
    circle(s[1], s[2], s[3])
  end
  -- The goal's rings, under the texts' side and clear of the platforms.
  for k, r in ipairs{ 44, 32, 20 } do
    color(({ "#5df5ff", "#ffffff", "#ff4fa3" })[k], 0.9)
    push()
    newpath()
    arc(380, 262, r, 0, 360)
    stroke(4)
    pop()
  end
  -- Platforms it came from.
  platform(70, 262, 120, -8)
  platform(250, 218, 90, 12)
  platform(40, 110, 70, 80)
  -- Confetti.
  local bits = { {100, 60, "#5df5ff"}, {210, 40, "#ffffff"}, {60, 190, "#ffcf40"}, {230, 150, "#ff4fa3"},
                 {180, 260, "#5df5ff"}, {120, 230, "#ffffff"}, {270, 60, "#ffcf40"}, {30, 250, "#ff4fa3"} }
  for i, b in ipairs(bits) do
    push()
    translate(b[1], b[2])
    rotate(i * 37)
    color(b[3])
    rect(-4, -2, 8, 4)
    pop()
  end
  -- The creature, mid-leap and happy.
  creature("jump03", 1, cx, cy, 4.2, -20)
end)
