-- The HOMFLY-PT polynomial of the live knot or link in the variables v and
-- z: v^-1 P(L+) - v P(L-) = z P(L0), P(unknot) = 1, L+ a crossing of sign +1.
local p = homflyYW("vz")
if p then writeYW(p .. "\n") end
