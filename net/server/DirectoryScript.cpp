#include "net/server/DirectoryScript.h"

namespace net::server {

// ARGV[1] the step, ARGV[2] the key prefix, the rest the step's. Keys (after the prefix):
//   servers            set of room server ids
//   server:ID          hash host, port, maxRooms, draining, players (lease: PEXPIRE)
//   rooms:ID           hash room name -> record (JSON), with the server's lease
//   names              hash room name -> server id (names are unique over all servers)
//   from:HOST          hash room name -> server id: the rooms made from an address
//   net:PREFIX         the same for the address's prefix (/24, /56)
//   open:APP\nVERSION  sorted set of rooms open to a random join, fullest and oldest first
//   lapses             sorted set of claims by the time they lapse ("ID\nNAME\nCLAIM")
//   lobbies, lobby:ID  the lobbies' player counts (lease)
//   seq, turn          counters
// A record: {app, ver, creator, net, max, players, open, visible, order, settled, claims}
// (claims: claim id -> when it lapses, ms). Time is Redis's own.
extern const std::string_view kDirectoryScript = R"lua(
local op, P = ARGV[1], ARGV[2]
local t = redis.call('TIME')
local T = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local SHIFT = 1099511627776

local function taken(r)
  local n = r.players
  for _ in pairs(r.claims) do n = n + 1 end
  return n
end

local function indexKey(r) return P .. 'open:' .. r.app .. '\n' .. r.ver end

local function save(sid, name, r)
  local rk = P .. 'rooms:' .. sid
  redis.call('HSET', rk, name, cjson.encode(r))
  -- The rooms go with their server's lease, from the first one on.
  if redis.call('PTTL', rk) < 0 then
    local ttl = redis.call('PTTL', P .. 'server:' .. sid)
    if ttl > 0 then redis.call('PEXPIRE', rk, ttl) end
  end
  local n = taken(r)
  if r.open and r.visible and n < r.max then
    redis.call('ZADD', indexKey(r), n * SHIFT - r.order, name)
  else
    redis.call('ZREM', indexKey(r), name)
  end
end

local function drop(sid, name, r)
  redis.call('HDEL', P .. 'rooms:' .. sid, name)
  if redis.call('HGET', P .. 'names', name) == sid then redis.call('HDEL', P .. 'names', name) end
  redis.call('ZREM', indexKey(r), name)
  if redis.call('HGET', P .. 'from:' .. r.creator, name) == sid then
    redis.call('HDEL', P .. 'from:' .. r.creator, name)
  end
  if r.net and redis.call('HGET', P .. 'net:' .. r.net, name) == sid then
    redis.call('HDEL', P .. 'net:' .. r.net, name)
  end
  if r.players ~= 0 and redis.call('EXISTS', P .. 'server:' .. sid) == 1 then
    redis.call('HINCRBY', P .. 'server:' .. sid, 'players', -r.players)
  end
end

local function record(sid, name)
  local raw = redis.call('HGET', P .. 'rooms:' .. sid, name)
  if not raw then return nil end
  return cjson.decode(raw)
end

-- Claims whose time is up: what they held is free again.
local function lapseDue()
  local due = redis.call('ZRANGEBYSCORE', P .. 'lapses', '-inf', T, 'LIMIT', 0, 500)
  for _, m in ipairs(due) do
    redis.call('ZREM', P .. 'lapses', m)
    local sid, name, claim = string.match(m, '^(.-)\n(.-)\n(.*)$')
    local r = sid and record(sid, name)
    if r and r.claims[claim] then
      r.claims[claim] = nil
      if not r.settled and next(r.claims) == nil then drop(sid, name, r) else save(sid, name, r) end
    end
  end
end

-- The room of that name and its server; nil (and forgotten) when it is gone, its
-- server's lease over included.
local function room(name)
  local sid = redis.call('HGET', P .. 'names', name)
  if not sid then return nil end
  local r = record(sid, name)
  if not r then
    redis.call('HDEL', P .. 'names', name)
    return nil
  end
  return r, sid
end

local function servers()
  local out = {}
  for _, sid in ipairs(redis.call('SMEMBERS', P .. 'servers')) do
    local h = redis.call('HGETALL', P .. 'server:' .. sid)
    if #h == 0 then
      redis.call('SREM', P .. 'servers', sid)
    else
      local s = {id = sid}
      for i = 1, #h, 2 do s[h[i]] = h[i + 1] end
      s.rooms = redis.call('HLEN', P .. 'rooms:' .. sid)
      table.insert(out, s)
    end
  end
  table.sort(out, function(a, b) return a.id < b.id end)
  return out
end

local function entry(sid)
  local h = redis.call('HMGET', P .. 'server:' .. sid, 'host', 'port', 'maxRooms')
  return {id = sid, host = h[1] or '', port = tonumber(h[2]) or 0, maxRooms = tonumber(h[3]) or 0}
end

local function draining(sid) return redis.call('HGET', P .. 'server:' .. sid, 'draining') == '1' end

local function dropServer(sid)
  for _, name in ipairs(redis.call('HKEYS', P .. 'rooms:' .. sid)) do
    local r = record(sid, name)
    if r then drop(sid, name, r) end
  end
  redis.call('DEL', P .. 'rooms:' .. sid)
end

if op == 'place' then
  local req = cjson.decode(ARGV[3])
  local claimMs = tonumber(ARGV[4])
  lapseDue()
  local function refuse(code, detail) return cjson.encode({error = code, detail = detail or ''}) end
  local function hold(sid, name, r)
    local id = tostring(redis.call('INCR', P .. 'seq'))
    r.claims[id] = T + claimMs
    redis.call('ZADD', P .. 'lapses', T + claimMs, sid .. '\n' .. name .. '\n' .. id)
    save(sid, name, r)
    return id
  end
  local function placed(sid, name, create, claim, soon)
    return cjson.encode({error = 0, server = entry(sid), create = create, name = name, claim = claim, soon = soon})
  end
  local function join(r, sid, name)
    if r.app ~= req.app or r.ver ~= req.ver then return refuse(8, name) end
    if not r.open or draining(sid) then return refuse(6, name) end
    if taken(r) >= r.max then return refuse(5, name) end
    return placed(sid, name, false, hold(sid, name, r), not r.settled)
  end
  local function create()
    local list = servers()
    local total = 0
    for _, s in ipairs(list) do total = total + s.rooms end
    if req.maxRooms > 0 and total >= req.maxRooms then return refuse(15) end
    if req.maxPerAddress > 0 then
      local fk = P .. 'from:' .. req.creator
      if redis.call('HLEN', fk) >= req.maxPerAddress then
        for _, n in ipairs(redis.call('HKEYS', fk)) do
          local r = room(n)
          if not r or r.creator ~= req.creator then redis.call('HDEL', fk, n) end
        end
        if redis.call('HLEN', fk) >= req.maxPerAddress then return refuse(15, 'too many rooms created from here') end
      end
    end
    if (req.maxPerPrefix or 0) > 0 then
      local nk = P .. 'net:' .. req.net
      if redis.call('HLEN', nk) >= req.maxPerPrefix then
        for _, n in ipairs(redis.call('HKEYS', nk)) do
          local r = room(n)
          if not r or r.net ~= req.net then redis.call('HDEL', nk, n) end
        end
        if redis.call('HLEN', nk) >= req.maxPerPrefix then
          return refuse(15, 'too many rooms created from this network')
        end
      end
    end
    local best, tied = nil, {}
    for _, s in ipairs(list) do
      local cap = tonumber(s.maxRooms) or 0
      if s.draining ~= '1' and (cap == 0 or s.rooms < cap) then
        if not best or s.rooms < best.rooms then
          best, tied = s, {s}
        elseif s.rooms == best.rooms then
          table.insert(tied, s)
        end
      end
    end
    if not best then return refuse(15, 'no room server takes rooms') end
    -- Ties go round, so that equally loaded servers take turns.
    best = tied[redis.call('INCR', P .. 'turn') % #tied + 1]
    local name = req.name
    if name == '' then
      repeat name = 'Room ' .. redis.call('INCR', P .. 'seq') until not room(name)
    elseif room(name) then
      return refuse(7, name)
    end
    local r = {app = req.app, ver = req.ver, creator = req.creator, net = req.net, max = req.max, players = 0,
               open = req.open, visible = req.visible, order = redis.call('INCR', P .. 'seq'), settled = false,
               claims = {}}
    redis.call('HSET', P .. 'names', name, best.id)
    redis.call('HSET', P .. 'from:' .. req.creator, name, best.id)
    redis.call('HSET', P .. 'net:' .. req.net, name, best.id)
    return placed(best.id, name, true, hold(best.id, name, r), false)
  end

  if req.request == 'create' then return create() end
  if req.request == 'join' or req.request == 'joinOrCreate' then
    local r, sid = room(req.name)
    if r then return join(r, sid, req.name) end
    if req.request == 'join' then return refuse(4, req.name) end
    return create()
  end
  -- A random join: the fullest open room of this application, the oldest first.
  local k = P .. 'open:' .. req.app .. '\n' .. req.ver
  local offset = 0
  while true do
    local batch = redis.call('ZREVRANGE', k, offset, offset + 63)
    if #batch == 0 then break end
    local gone = 0
    for _, name in ipairs(batch) do
      local r, sid = room(name)
      if not r then
        redis.call('ZREM', k, name)
        gone = gone + 1
      elseif (req.expected == 0 or r.max == req.expected) and r.visible and r.open and taken(r) < r.max
             and not draining(sid) then
        return join(r, sid, name)
      end
    end
    offset = offset + #batch - gone
  end
  if not req.createIfNone then return refuse(3) end
  return create()

elseif op == 'changed' then
  local sid, e, claim = ARGV[3], cjson.decode(ARGV[4]), ARGV[5]
  if redis.call('EXISTS', P .. 'server:' .. sid) == 0 then return 0 end
  local name = e.name
  local r = record(sid, name)
  if not r then
    -- Its claim lapsed, yet the room server made it: the room server is the truth.
    local owner = redis.call('HGET', P .. 'names', name)
    if owner and owner ~= sid and record(owner, name) then return 1 end
    r = {app = e.app, ver = e.ver, creator = e.creator, net = e.net, players = 0,
         order = redis.call('INCR', P .. 'seq'), claims = {}}
    redis.call('HSET', P .. 'names', name, sid)
    redis.call('HSET', P .. 'from:' .. e.creator, name, sid)
    redis.call('HSET', P .. 'net:' .. e.net, name, sid)
  end
  redis.call('HINCRBY', P .. 'server:' .. sid, 'players', e.players - r.players)
  r.players, r.max, r.open, r.visible, r.settled = e.players, e.max, e.open, e.visible, true
  if claim ~= '' then r.claims[claim] = nil end
  save(sid, name, r)
  return 1

elseif op == 'gone' then
  local r = record(ARGV[3], ARGV[4])
  if r then drop(ARGV[3], ARGV[4], r) end
  return 1

elseif op == 'refused' then
  local sid, name, claim = ARGV[3], ARGV[4], ARGV[5]
  local r = record(sid, name)
  if r and r.claims[claim] then
    r.claims[claim] = nil
    if not r.settled and next(r.claims) == nil then drop(sid, name, r) else save(sid, name, r) end
  end
  return 1

elseif op == 'register' then
  local sid = ARGV[3]
  -- A server back under the same id starts empty.
  dropServer(sid)
  redis.call('DEL', P .. 'server:' .. sid)
  redis.call('HSET', P .. 'server:' .. sid, 'host', ARGV[4], 'port', ARGV[5], 'maxRooms', ARGV[6],
             'draining', ARGV[8], 'players', 0)
  redis.call('PEXPIRE', P .. 'server:' .. sid, ARGV[7])
  redis.call('SADD', P .. 'servers', sid)
  return 1

elseif op == 'renew' then
  local sid = ARGV[3]
  if redis.call('EXISTS', P .. 'server:' .. sid) == 0 then return 0 end
  redis.call('PEXPIRE', P .. 'server:' .. sid, ARGV[4])
  redis.call('PEXPIRE', P .. 'rooms:' .. sid, ARGV[4])
  return 1

elseif op == 'drain' then
  if redis.call('EXISTS', P .. 'server:' .. ARGV[3]) == 1 then
    redis.call('HSET', P .. 'server:' .. ARGV[3], 'draining', ARGV[4])
  end
  return 1

elseif op == 'unregister' then
  dropServer(ARGV[3])
  redis.call('DEL', P .. 'server:' .. ARGV[3])
  redis.call('SREM', P .. 'servers', ARGV[3])
  return 1

elseif op == 'lobby' then
  redis.call('SET', P .. 'lobby:' .. ARGV[3], ARGV[4], 'PX', ARGV[5])
  redis.call('SADD', P .. 'lobbies', ARGV[3])
  return 1

elseif op == 'has' then
  lapseDue()
  return room(ARGV[3]) and 1 or 0

elseif op == 'counts' then
  lapseDue()
  local rooms, players, lobbies = 0, 0, 0
  for _, s in ipairs(servers()) do
    rooms = rooms + s.rooms
    players = players + (tonumber(s.players) or 0)
  end
  for _, id in ipairs(redis.call('SMEMBERS', P .. 'lobbies')) do
    local n = redis.call('GET', P .. 'lobby:' .. id)
    if n then lobbies = lobbies + tonumber(n) else redis.call('SREM', P .. 'lobbies', id) end
  end
  return {rooms, players, lobbies}
end
return redis.error_reply('unknown directory step ' .. tostring(op))
)lua";

}  // namespace net::server
