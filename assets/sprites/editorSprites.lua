-- The level creator's icons: white vector glyphs on 40 x 40 like the other
-- icon buttons, linear filtering. Each toggle has an On frame at full
-- strength and an Off frame at half strength with a slash through it.
sheet{ name = "editorSprites", style = "vector" }
local art = require("art")

local B = 40

local function off(fn)
  color(1, 0.45)
  fn()
  color(1)
  linecap("round")
  line(8, 32, 32, 8, 3.5)
end

-- ---- plain icons ---------------------------------------------------------
frame("editorButtonClose", B, B, function()
  linecap("round"); line(11, 11, 29, 29, 5); line(29, 11, 11, 29, 5)
end)
frame("editorButtonSave", B, B, function()  -- a floppy disc
  rrect(7, 7, 26, 26, 3)
  art.cut(function() rect(12, 7, 14, 9); rrect(11, 21, 18, 12, 1.5) end)
  rect(21, 9, 3, 5)
end)
frame("editorButtonCamera", B, B, function()
  rrect(6, 13, 28, 19, 4)
  rect(14, 9, 12, 6)
  art.cut(function() circle(20, 22.5, 6.5) end)
  circle(20, 22.5, 3.5)
end)

-- ---- toggles ---------------------------------------------------------------
local toggles = {}
toggles.RotationSnap = function()  -- a turning arrow with a notch scale
  linecap("round")
  newpath(); arc(20, 21, 10, 200, 500); stroke(3.5)
  poly{27, 6, 33, 13, 24, 15}
  rect(19, 19, 2, 4)
end
toggles.PositionSnap = function()  -- a dot held on a grid
  for i = 0, 2 do rect(9 + i * 10, 7, 2, 26); rect(7, 9 + i * 10, 26, 2) end
  circle(20, 20, 5)
end
toggles.Ghosts = function()  -- a ghost with a wavy hem
  newpath()
  moveto(10, 32); lineto(10, 18); arc(20, 18, 10, 180, 360); lineto(30, 32)
  lineto(26.5, 28); lineto(23, 32); lineto(20, 28); lineto(17, 32); lineto(13.5, 28)
  closepath(); fill()
  art.cut(function() circle(16.5, 18, 2.2); circle(23.5, 18, 2.2) end)
end
toggles.Eraser = function()  -- a tilted eraser block
  push(); translate(20, 20); rotate(-40)
  rrect(-13, -7, 26, 14, 2.5)
  art.cut(function() rect(-3, -5, 1.5, 10) end)
  pop()
  rect(7, 32, 26, 2)
end
for name, fn in pairs(toggles) do
  frame("editorButton" .. name .. "On", B, B, function() fn() end)
  frame("editorButton" .. name .. "Off", B, B, function() off(fn) end)
end
