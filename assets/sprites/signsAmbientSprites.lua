-- Light and ambience: the soft glow every lit object wears, its particles,
-- the consoles that sit on platforms (base and screen layers, tinted
-- separately) and the sign backing. Nearest filtering: the glow and the
-- particles are drawn smooth at every scale so they stay soft.
sheet{ name = "signsAmbientSprites", style = "pixel" }
local art = require("art")

local function glow(cx, cy, r)
  radial(cx, cy, 0, r, {{0, 1, 1}, {0.18, 1, 0.55}, {0.45, 1, 0.18}, {0.75, 1, 0.05}, {1, 1, 0}})
  circle(cx, cy, r)
end
frame("lightingGradient01", 289, 289, function(w, h) glow(144.5, 144.5, 144.5) end, {smooth = true})
frame("lightingParticle01", 14, 14, function(w, h)
  radial(7, 7, 0, 7, {{0, 1, 1}, {0.35, 1, 0.85}, {1, 1, 0}}); circle(7, 7, 7)
end, {smooth = true})
frame("lightingParticle02", 14, 14, function(w, h)
  radial(7, 7, 0, 7, {{0, 1, 1}, {0.2, 1, 0.5}, {1, 1, 0}}); circle(7, 7, 7)
end, {smooth = true})

-- Consoles on platforms. Layer 1 is the cabinet, layer 2 the screen (and
-- its glowing marks); both layers share the box so they stack exactly.
local terms = {
  {80, 90, function(w, h, layer)  -- the big cabinet
    if layer == 1 then
      art.slab(0, 0, 80, 90, 2)
      art.cut(function() rect(6, 6, 68, 46); rect(8, 60, 64, 2); rect(8, 66, 64, 2) end)
      rect(10, 74, 10, 10); rect(26, 76, 6, 6); rect(36, 76, 6, 6); rect(62, 74, 10, 10)
    else
      rect(8, 8, 64, 42)
      art.cut(function()
        for y = 10, 46, 4 do rect(8, y, 64, 1) end
        rect(14, 16, 30, 3); rect(14, 24, 44, 3); rect(14, 32, 20, 3)
      end)
    end
  end},
  {24, 34, function(w, h, layer)  -- a small upright terminal
    if layer == 1 then
      art.slab(0, 0, 24, 34, 1)
      art.cut(function() rect(3, 3, 18, 14) end)
      rect(4, 22, 16, 2); rect(4, 27, 5, 4); rect(15, 27, 5, 4)
    else
      rect(4, 4, 16, 12)
      art.cut(function() rect(6, 7, 8, 1); rect(6, 10, 11, 1); rect(6, 13, 5, 1) end)
    end
  end},
  {12, 28, function(w, h, layer)  -- an antenna mast with a lamp
    if layer == 1 then
      rect(5, 6, 2, 20); rect(1, 24, 10, 4); rect(3, 12, 6, 1); rect(2, 18, 8, 1)
    else
      circle(6, 3, 3)
    end
  end},
  {36, 34, function(w, h, layer)  -- a desk monitor
    if layer == 1 then
      art.slab(0, 0, 36, 26, 2)
      art.cut(function() rect(3, 3, 30, 20) end)
      rect(14, 26, 8, 4); rect(8, 30, 20, 4)
    else
      rect(4, 4, 28, 18)
      art.cut(function() for y = 6, 20, 3 do rect(4, y, 28, 1) end; rect(7, 8, 12, 2) end)
    end
  end},
  {24, 34, function(w, h, layer)  -- a meter box with a dial
    if layer == 1 then
      art.slab(0, 0, 24, 34, 1)
      art.cut(function() circle(12, 11, 8) end)
      rect(4, 23, 16, 3); rect(4, 28, 4, 4); rect(10, 28, 4, 4); rect(16, 28, 4, 4)
    else
      circle(12, 11, 7)
      art.cut(function() rect(11, 5, 2, 7); rect(6, 15, 12, 1) end)
    end
  end},
}
for n, t in ipairs(terms) do
  for layer = 1, 2 do
    frame(string.format("terminal%02dLayer%02d", n, layer), t[1], t[2], function(w, h) t[3](w, h, layer) end)
  end
end
frame("terminalBeacon", 6, 6, function() grid(0, 0, ".##.\n####\n####\n.##.", {["#"] = 1}, 1.5) end)

-- Backing board of the decorative sign: a riveted panel.
frame("sign01Bg", 64, 40, function(w, h)
  color(0.8); art.slab(0, 0, 64, 40, 2)
  color(1); art.frameRect(0, 0, 64, 40, 2)
  color(0.55)
  for _, p in ipairs({{4, 4}, {58, 4}, {4, 34}, {58, 34}}) do rect(p[1], p[2], 2, 2) end
end)
