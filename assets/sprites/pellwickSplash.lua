-- The maker's splash: the logo's dog barks once over eight frames. Frame 8
-- is the dog at rest with the maker's name, which the splash shows first;
-- then frames 1 to 8 play while "woof" sounds: the ear lifts, the jaw drops
-- open with three bark marks and closes again.
sheet{ name = "pellwickSplash", style = "vector" }

local DOG, DARK, MOUTH, MARK = "#35302c", "#1c1917", "#8c2f2a", "#35302c"

-- Per frame: how far the jaw is open (degrees), how far the ear is lifted
-- (0..1), and whether the bark marks show.
local jaw   = { 4, 16, 30, 34, 26, 14, 5, 0 }
local ear   = { 0.3, 0.8, 1, 1, 0.8, 0.5, 0.2, 0 }
local marks = { false, true, true, true, true, false, false, false }

local function rotated(px, py, pts, deg)
  local a = math.rad(deg)
  local c, s = math.cos(a), math.sin(a)
  local out = {}
  for k = 1, #pts, 2 do
    local x, y = pts[k], pts[k + 1]
    out[#out + 1] = px + x * c - y * s
    out[#out + 1] = py + x * s + y * c
  end
  return out
end

for f = 1, 8 do
  frame(tostring(f), 150, 200, function(w, h)
    local open = jaw[f]
    -- The mouth's inside, seen when the jaw drops.
    local tip = rotated(94, 96, { 34, 0 }, open)
    color(MOUTH)
    poly{ 94, 92, 124, 92, tip[1], tip[2], 94, 100 }
    -- Lower jaw, hinged below the cheek.
    color(DOG)
    poly(rotated(94, 96, { 0, -4, 34, -2, 32, 6, 4, 12 }, open))
    -- Head, neck and upper jaw.
    ellipse(68, 84, 34, 30)
    poly{ 44, 100, 76, 104, 84, 150, 40, 150 }
    poly{ 86, 66, 122, 74, 128, 80, 126, 92, 92, 94 }
    -- The ear: hangs at rest, pricks up with the bark.
    local lift = ear[f]
    color("#27221f")
    poly{ 50, 62, 66, 56, 58 - 4 * lift, 100 - 58 * lift, 44, 96 - 40 * lift }
    -- Nose and eye.
    color(DARK)
    circle(127, 78, 5)
    color(1)
    circle(82, 74, 5)
    color(DARK)
    circle(83, 74, 2.5)
    -- Bark marks beside the open mouth.
    if marks[f] then
      color(MARK)
      linecap("round")
      line(134, 88, 146, 82, 3)
      line(136, 98, 148, 98, 3)
      line(134, 108, 146, 114, 3)
    end
    color(DARK)
    text(75, 172, 20, "PELLWICK", "center", true)
    color(DARK, 0.7)
    text(75, 190, 9, "GAMES", "center", true)
  end)
end
