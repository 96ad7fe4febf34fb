-- The HOMFLY-PT polynomial of the live knot or link in the variables a and
-- z: a P(L+) - a^-1 P(L-) = z P(L0), P(unknot) = 1.
local p = homflyYW("az")
if p then writeYW(p .. "\n") end
