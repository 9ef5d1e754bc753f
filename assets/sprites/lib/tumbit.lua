-- The Tumbit rig: draws one tinted layer of the creature from a handful of
-- pose parameters, so every pose of every sheet is the same character.
--
-- Layers (tinted at run time with "playerLayer01".."07"):
--   1 body and legs (and the antenna stalk)  4 eyes (hidden to blink)
--   2 face patch                              5 feet
--   3 arms and hands                          6 mouth and brows
--   7 glowing tips: the antenna bulb and the fingertips (flickers)
--
-- Coordinates: origin at the centre of the frame box, +y down, base units.
-- A pose table:
--   body   = {x, y, rx, ry}         centre and radii (squash and stretch)
--   tilt   = degrees                turns the whole figure about the body centre
--   turn   = 0..1 of a revolution   0 faces us, 0.5 shows the back (spins)
--   eyes   = "open" | "happy" | "closed" | "wide" | "squint" | "x" | "dot"
--   look   = {x, y}                 pupil offset
--   mouth  = "smile" | "open" | "o" | "flat" | "grin" | "wavy" | "tongue" | "none"
--   brows  = nil | "up" | "angry" | "worried"
--   arms   = {{hx, hy}, {hx, hy}}   hand positions (left, right); nil hides arms
--   legs   = {{fx, fy}, {fx, fy}}   foot positions; nil hides legs
--   antenna= {dx, dy}               tip offset from the top of the head; nil hides it
--   limb   = 2                      thickness of arms and legs (antenna half of it)
--   pixel  = true                   snap to whole pixels (nearest-filtered sheets)
local M = {}

local function snap(P, v)
  if P.pixel then return math.floor(v + 0.5) end
  return v
end

local function shoulder(P, side)
  local b = P.body
  return b.x + side * (b.rx - 1.5), b.y + b.ry * 0.1
end

local function hip(P, side)
  local b = P.body
  return b.x + side * b.rx * 0.42, b.y + b.ry * 0.78
end

-- Visible width of the face as the body turns: cos of the turn, clamped.
local function faceInfo(P)
  local t = (P.turn or 0) % 1
  local a = t * 2 * math.pi
  local c, s = math.cos(a), math.sin(a)
  return c > 0.05, c, s
end

local function limb(P, x1, y1, x2, y2, w)
  linecap("round")
  line(snap(P, x1), snap(P, y1), snap(P, x2), snap(P, y2), w)
end

local function blob(P, x, y, w, h)
  -- a small rounded pad, centred
  local x0, y0 = snap(P, x - w / 2), snap(P, y - h / 2)
  if P.pixel then
    rect(x0, y0, w, h)
    if w >= 3 and h >= 3 then
      mode("clear")
      rect(x0, y0, 1, 1); rect(x0 + w - 1, y0, 1, 1)
      rect(x0, y0 + h - 1, 1, 1); rect(x0 + w - 1, y0 + h - 1, 1, 1)
      mode("over")
    end
  else
    rrect(x - w / 2, y - h / 2, w, h, math.min(w, h) / 2)
  end
end

local function bodyPath(P)
  local b = P.body
  ellipse(snap(P, b.x * 2) / 2, snap(P, b.y * 2) / 2, b.rx, b.ry, "path")
end

local function drawBody(P)
  bodyPath(P)
  fill()
end

local function drawLegs(P, part)
  if not P.legs then return end
  for i, side in ipairs({-1, 1}) do
    local hx, hy = hip(P, side)
    local f = P.legs[i]
    if part == "leg" then
      limb(P, hx, hy, f[1], f[2], P.limb or 2)
    else
      local k = (P.limb or 2) / 2
      blob(P, f[1] + side * 0.5 * k, f[2] + 0.5 * k, 3 * k, 2 * k)
    end
  end
end

local function drawArms(P, tips)
  if not P.arms then return end
  for i, side in ipairs({-1, 1}) do
    local sx, sy = shoulder(P, side)
    local h = P.arms[i]
    if h then
      if tips then
        blob(P, h[1], h[2], 1, 1)
      else
        limb(P, sx, sy, h[1], h[2], P.limb or 2)
        blob(P, h[1], h[2], 1.5 * (P.limb or 2), 1.5 * (P.limb or 2))
      end
    end
  end
end

local function antennaTip(P)
  local b = P.body
  local a = P.antenna
  return b.x + a[1], b.y - b.ry + a[2]
end

local function drawAntenna(P, bulb)
  if not P.antenna then return end
  local b = P.body
  local tx, ty = antennaTip(P)
  if bulb then
    blob(P, tx, ty, 2, 2)
  else
    limb(P, b.x, b.y - b.ry + 1, tx, ty, (P.limb or 2) / 2)
  end
end

-- Face centre and half-width factor; nil when the face is turned away.
local function face(P)
  local vis, c, s = faceInfo(P)
  if not vis then return nil end
  local b = P.body
  local fx = b.x + s * b.rx * 0.55 + (P.faceDx or 0)
  local fy = b.y - b.ry * 0.2 + (P.faceDy or 0)
  return fx, fy, c
end

local function drawFace(P)
  local fx, fy, c = face(P)
  if not fx then return end
  local b = P.body
  push()
  bodyPath(P)
  clip()
  ellipse(fx, fy + 0.5, b.rx * 0.6 * math.max(c, 0.35), b.ry * 0.46)
  pop()
end

-- Smooth features for the vector sheets.
local function eyeVector(x, y, kind, w)
  linecap("round")
  if kind == "open" then ellipse(x, y, w * 0.5, 1.6)
  elseif kind == "wide" then ellipse(x, y, w * 0.5 + 0.4, 2.1)
  elseif kind == "dot" then circle(x, y, 0.7)
  elseif kind == "closed" or kind == "squint" then line(x - w * 0.6, y + 0.3, x + w * 0.6, y + 0.3, 0.9)
  elseif kind == "happy" then newpath(); arc(x, y + 0.8, 1.2, 200, 340); stroke(0.9)
  elseif kind == "x" then line(x - 1, y - 1, x + 1, y + 1, 0.8); line(x + 1, y - 1, x - 1, y + 1, 0.8) end
end

local function mouthVector(x, y, m, c)
  linecap("round")
  local k = math.max(c, 0.5)
  if m == "smile" then newpath(); arc(x, y - 0.6, 1.8 * k, 30, 150); stroke(0.9)
  elseif m == "grin" then newpath(); arc(x, y - 0.4, 2.2 * k, 0, 180); closepath(); fill()
  elseif m == "open" then ellipse(x, y + 0.9, 1.3 * k, 1.3)
  elseif m == "o" then ellipse(x, y + 0.6, 0.9 * k, 0.9)
  elseif m == "flat" then line(x - 1.3 * k, y + 0.8, x + 1.3 * k, y + 0.8, 0.9)
  elseif m == "wavy" then
    newpath(); moveto(x - 2, y + 1); curveto(x - 1, y - 0.2, x, y + 1.6, x + 1, y + 0.4); lineto(x + 2, y + 1); stroke(0.8)
  elseif m == "tongue" then line(x - 1.2, y + 0.6, x + 1.2, y + 0.6, 0.9) end
end

local function eye(P, x, y, kind, w)
  local lx, ly = (P.look or {0, 0})[1], (P.look or {0, 0})[2]
  x, y = x + lx, y + ly
  if not P.pixel then return eyeVector(x, y, kind, w) end
  if kind == "open" then
    blob(P, x, y, w, 3)
  elseif kind == "wide" then
    blob(P, x, y, w + 1, 4)
  elseif kind == "dot" then
    blob(P, x, y, 1, 1)
  elseif kind == "closed" then
    rect(snap(P, x - w / 2), snap(P, y), w + 1, 1)
  elseif kind == "squint" then
    rect(snap(P, x - w / 2), snap(P, y), w + 1, 1)
    rect(snap(P, x - w / 2), snap(P, y - 1), 1, 1)
  elseif kind == "happy" then
    -- a little upturned arc
    local x0, y0 = snap(P, x - 1.5), snap(P, y)
    rect(x0, y0, 1, 1); rect(x0 + 1, y0 - 1, 1, 1); rect(x0 + 2, y0, 1, 1)
  elseif kind == "x" then
    local x0, y0 = snap(P, x - 1.5), snap(P, y - 1.5)
    rect(x0, y0, 1, 1); rect(x0 + 2, y0, 1, 1); rect(x0 + 1, y0 + 1, 1, 1)
    rect(x0, y0 + 2, 1, 1); rect(x0 + 2, y0 + 2, 1, 1)
  end
end

local function drawEyes(P)
  local fx, fy, c = face(P)
  if not fx then return end
  local sep = 2.6 * math.max(c, 0.3)
  local w = c > 0.6 and 2 or 1
  local kind = P.eyes or "open"
  if c < 0.5 then
    -- profile: one eye on the near side
    local _, _, s = faceInfo(P)
    eye(P, fx + (s > 0 and 1 or -1), fy, kind, 1)
    return
  end
  eye(P, fx - sep, fy, kind, w)
  eye(P, fx + sep, fy, kind, w)
end

local function drawMouth(P)
  local fx, fy, c = face(P)
  if not fx then return end
  local m = P.mouth or "smile"
  local x, y = snap(P, fx), snap(P, fy + 3)
  local n = c > 0.6 and 1 or 0
  if not P.pixel then
    mouthVector(fx, fy + 3, m, c)
    m = "vector"
  end
  if m == "vector" then
  elseif m == "smile" then
    if n == 1 then
      rect(x - 2, y, 1, 1); rect(x - 1, y + 1, 3, 1); rect(x + 2, y, 1, 1)
    else
      rect(x - 1, y, 1, 1); rect(x, y + 1, 1, 1); rect(x + 1, y, 1, 1)
    end
  elseif m == "grin" then
    rect(x - 2, y, 5, 1); rect(x - 1, y + 1, 3, 1)
  elseif m == "open" then
    rect(x - 1, y, 3, 2); rect(x, y + 2, 1, 1)
  elseif m == "o" then
    rect(x - 1, y, 2, 2)
  elseif m == "flat" then
    rect(x - 1, y + 1, 3, 1)
  elseif m == "wavy" then
    rect(x - 2, y + 1, 1, 1); rect(x - 1, y, 1, 1); rect(x, y + 1, 1, 1); rect(x + 1, y, 1, 1); rect(x + 2, y + 1, 1, 1)
  elseif m == "tongue" then
    rect(x - 1, y, 3, 1)
  end
  local b = P.brows
  if b then
    local sep = 2.6 * math.max(c, 0.3)
    local by = snap(P, fy - 3)
    for _, side in ipairs({-1, 1}) do
      local ex = snap(P, fx + side * sep)
      if not P.pixel then
        local ey = fy - 2.8
        local inner = b == "angry" and 0.7 or b == "worried" and -0.7 or -0.3
        linecap("round")
        line(fx + side * (sep + 1.1), ey - inner * 0.5 - (b == "up" and 0.6 or 0),
             fx + side * (sep - 1.1), ey + inner * 0.5 - (b == "up" and 0.6 or 0), 0.8)
      elseif b == "up" then
        rect(ex - 1, by - 1, 2, 1)
      elseif b == "angry" then
        -- inner ends low
        rect(side < 0 and ex or ex - 1, by + 1, 1, 1)
        rect(side < 0 and ex - 1 or ex, by, 1, 1)
      elseif b == "worried" then
        rect(side < 0 and ex or ex - 1, by - 1, 1, 1)
        rect(side < 0 and ex - 1 or ex, by, 1, 1)
      end
    end
  end
end

-- Tongue of "working" and similar: a feet-coloured blip, drawn with the feet.
local function drawTongue(P)
  if (P.mouth or "") ~= "tongue" then return end
  local fx, fy = face(P)
  if not fx then return end
  rect(snap(P, fx) + 1, snap(P, fy + 4), 1, 1)
end

local order = {
  [1] = function(P) drawLegs(P, "leg"); drawAntenna(P, false); drawBody(P) end,
  [2] = function(P) drawFace(P) end,
  [3] = function(P) drawArms(P, false) end,
  [4] = function(P) drawEyes(P) end,
  [5] = function(P) drawLegs(P, "foot"); drawTongue(P) end,
  [6] = function(P) drawMouth(P) end,
  [7] = function(P) drawAntenna(P, true); drawArms(P, true) end,
}

-- Draws layer `layer` of pose P in white (the art is tinted at run time),
-- or in `tint` for art that keeps its colours (the share pictures).
function M.draw(layer, P, w, h, tint)
  push()
  translate(w / 2, h / 2)
  if P.tilt and P.tilt ~= 0 then
    translate(P.body.x, P.body.y)
    rotate(P.tilt)
    translate(-P.body.x, -P.body.y)
  end
  color(tint or 1)
  order[layer](P)
  pop()
end

-- Copies a pose and overrides some fields.
function M.with(P, t)
  local o = {}
  for k, v in pairs(P) do o[k] = v end
  for k, v in pairs(t) do o[k] = v end
  return o
end

return M
