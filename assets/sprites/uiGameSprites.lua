-- In-level interface art: direction signs, the touch-controller pieces, the
-- tutorial finger and rings, the retry icons and the switch button. Clean
-- vector art, linear filtering, tinted by the caller.
sheet{ name = "uiGameSprites", style = "vector" }
local art = require("art")

-- Direction signs: a board with three chevrons; the lit chevron runs along
-- the four frames.
local function sign(w, h, lit)
  local t = h * 0.09
  rrect(t / 2, t / 2, w - t, h - t, h * 0.22, "path")
  stroke(t)
  local cy = h / 2
  local ch = h * 0.5
  local step = w * 0.2
  for i = 0, 3 do
    local x = w * 0.2 + i * step
    color(1, (i == lit - 1) and 1 or 0.35)
    poly{x, cy - ch / 2, x + ch * 0.45, cy, x, cy + ch / 2,
         x - ch * 0.22, cy + ch / 2, x + ch * 0.23, cy, x - ch * 0.22, cy - ch / 2}
  end
end
for f = 1, 4 do
  frame("signDirection01Layer01Frame0" .. f, 180, 65, function(w, h) sign(w, h, f) end)
  frame("signDirection02Layer01Frame0" .. f, 72, 26, function(w, h) sign(w, h, f) end)
end

frame("smallLogo", 94, 26, function(w, h)
  -- a tiny round creature beside the word
  circle(12, 13, 10)
  color(0, 0, 0, 1)
  mode("clear")
  rect(7, 10, 3, 5); rect(14, 10, 3, 5)
  mode("over")
  color(1)
  line(12, 3, 14, -1, 2)
  text(58, 20, 17, "TUMBIT", "center", true)
end)

-- Pointing finger: frame 2 presses down.
local function finger(w, h, press)
  push()
  translate(0, press * 6)
  -- index finger
  rrect(30, 4, 18, 58, 9)
  -- folded fingers and palm
  rrect(18, 48, 52, 46, 16)
  rrect(46, 40, 16, 30, 8)
  rrect(58, 46, 15, 28, 7)
  -- thumb
  push(); translate(18, 66); rotate(-35); rrect(-8, -8, 16, 30, 8); pop()
  -- cuff
  rect(24, 92 - press * 6, 40, 11 + press * 6)
  color(1, 0.55)
  rrect(34, 8, 10, 6, 3)
  pop()
end
frame("tutorialFingerFrame01", 82, 109, function(w, h) finger(w, h, 0) end)
frame("tutorialFingerFrame02", 82, 109, function(w, h) finger(w, h, 1) end)

-- Tap rings of the tap prompt, growing outwards.
local rings = {{"tutorialCircle01", 30, 4}, {"tutorialCircle02", 50, 4}, {"tutorialCircle03", 70, 3}}
for _, r in ipairs(rings) do
  frame(r[1], r[2], r[2], function(w, h) art.ring(w / 2, h / 2, w / 2, r[3]) end)
end

-- Touch controller pieces.
frame("uiArrowFoot", 4, 1, function(w, h) rect(0, 0, w, h) end)
frame("uiArrowHead", 5, 6, function(w, h) poly{0, 6, 2.5, 0, 5, 6} end)
frame("uiArrowTail", 5, 5, function(w, h) circle(2.5, 2.5, 2.5) end)
frame("uiBossArrow", 9, 13, function(w, h)
  poly{4.5, 0, 9, 6, 6, 6, 6, 13, 3, 13, 3, 6, 0, 6}
end)
frame("uiTarget", 11, 11, function(w, h)
  art.ring(5.5, 5.5, 4.5, 1.2)
  rect(5, 0, 1, 3); rect(5, 8, 1, 3); rect(0, 5, 3, 1); rect(8, 5, 3, 1)
end)
frame("uiThumbPeg", 38, 38, function(w, h)
  color(1, 0.35)
  circle(19, 19, 19)
  color(1)
  art.ring(19, 19, 19, 2.5)
  circle(19, 19, 7)
end)

-- Retry icons: the large one alone mid-screen, the small one by the strip.
frame("restartLarge", 64, 64, function(w, h) art.restart(32, 32, 30, 8) end)
frame("restartSmall", 16, 16, function(w, h) art.restart(8, 8, 7.5, 2.5) end)

-- Character switch: a round button with two arrows chasing round a creature.
frame("UiCharacterSwitch", 44, 44, function(w, h)
  art.ring(22, 22, 22, 2.5)
  circle(22, 24, 8)
  line(22, 16, 24, 12, 1.5)
  mode("clear")
  rect(18, 21, 2, 4); rect(24, 21, 2, 4)
  mode("over")
  linecap("butt")
  newpath(); arc(22, 22, 15, 200, 320); stroke(2.5)
  poly{34.5, 9, 36, 16.5, 29, 14.5}
  newpath(); arc(22, 22, 15, 20, 140); stroke(2.5)
  poly{9.5, 35, 8, 27.5, 15, 29.5}
end)
