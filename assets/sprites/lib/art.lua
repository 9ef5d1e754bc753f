-- Small drawing helpers shared by the recipes (all in base units).
local M = {}

-- A ring of thickness t centred on (cx, cy), outer radius r.
function M.ring(cx, cy, r, t)
  newpath()
  evenodd(true)
  circle(cx, cy, r, "path")
  circle(cx, cy, r - t, "path")
  fill()
  evenodd(false)
end

-- A rectangle outline of thickness t inside (x, y, w, h).
function M.frameRect(x, y, w, h, t)
  rect(x, y, w, t); rect(x, y + h - t, w, t)
  rect(x, y + t, t, h - 2 * t); rect(x + w - t, y + t, t, h - 2 * t)
end

-- A pixel-art slab: a rectangle with its four corner pixels cut.
function M.slab(x, y, w, h, cut)
  cut = cut or 1
  rect(x, y, w, h)
  mode("clear")
  for i = 0, cut - 1 do
    local n = cut - i
    rect(x, y + i, n, 1); rect(x + w - n, y + i, n, 1)
    rect(x, y + h - 1 - i, n, 1); rect(x + w - n, y + h - 1 - i, n, 1)
  end
  mode("over")
end

-- Star-like spike ring: n spikes of length `len` around a core radius r.
function M.spikes(cx, cy, r, len, n, phase)
  phase = phase or 0
  newpath()
  for i = 0, 2 * n - 1 do
    local a = (i / (2 * n) + phase) * 2 * math.pi
    local rr = (i % 2 == 0) and (r + len) or r
    local x, y = cx + rr * math.sin(a), cy - rr * math.cos(a)
    if i == 0 then moveto(x, y) else lineto(x, y) end
  end
  closepath()
  fill()
end

-- Regular polygon path (filled).
function M.ngon(cx, cy, r, n, rot)
  rot = rot or 0
  local pts = {}
  for i = 0, n - 1 do
    local a = (i / n) * 2 * math.pi + math.rad(rot)
    pts[#pts + 1] = cx + r * math.sin(a)
    pts[#pts + 1] = cy - r * math.cos(a)
  end
  poly(pts)
end

-- Clears (punches out) whatever the function draws.
function M.cut(fn)
  mode("clear")
  fn()
  mode("over")
end

-- A circular arrow (restart icon) of radius r and stroke t: the ring turns
-- clockwise and its head points into the gap at the top right.
function M.restart(cx, cy, r, t)
  local rr = r - t * 1.2
  local A, B = -25, 285
  linecap("butt")
  newpath()
  arc(cx, cy, rr, A, B)
  stroke(t)
  local b = math.rad(B)
  local px, py = cx + rr * math.cos(b), cy + rr * math.sin(b)
  local dx, dy = -math.sin(b), math.cos(b)
  local nx, ny = math.cos(b), math.sin(b)
  local s = t * 1.05
  poly{px + dx * s * 1.6, py + dy * s * 1.6, px + nx * s, py + ny * s, px - nx * s, py - ny * s}
end

return M
