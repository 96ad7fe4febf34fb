-- The HOMFLY-PT polynomial of the live knot or link in the variables l and
-- m: l P(L+) + l^-1 P(L-) + m P(L0) = 0, P(unknot) = 1.
local p = homflyYW("mm")
if p then writeYW(p .. "\n") end
