// The talent board's page: draws what the program sends over WebSocket and
// sends nothing but a password or a token and, where the unit window's user
// allowed it, the host's chat message. Every text from the unit goes in as
// text, never as markup.
'use strict';

(function () {
  const tokenKey = 'zavi-board-token';
  const board = {
    texts: {},
    lines: [],
    chat: [],
    unit: { live: false, staleAfterMs: 5000 },
    socket: null,
    open: false,
    admitted: false,
    lastData: 0,
  };

  const $ = (id) => document.getElementById(id);

  function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // As the surface writes a call's time: 00:00:59, 01:00:00, 1d 01:01:01.
  function duration(t) {
    const pad = (v) => String(v).padStart(2, '0');
    const days = Math.floor(t / 86400);
    const h = Math.floor(t / 3600) % 24;
    const m = Math.floor(t / 60) % 60;
    const s = t % 60;
    return (days > 0 ? days + 'd ' : '') + pad(h) + ':' + pad(m) + ':' + pad(s);
  }

  function setTexts(texts) {
    board.texts = texts || {};
    const t = board.texts;
    const put = (id, key) => { if (t[key]) $(id).textContent = t[key]; };
    put('title', 'title');
    put('onair-title', 'onAir');
    put('waiting-title', 'waiting');
    put('lines-title', 'lines');
    put('chat-title', 'chat');
    put('password-label', 'password');
    put('open', 'open');
    put('refused', 'refused');
    put('say-send', 'send');
    put('say-refused', 'chatRefused');
    if (t.say) {
      $('say-text').setAttribute('aria-label', t.say);
      $('say-text').placeholder = t.say;
    }
    if (t.title) document.title = t.title;
  }

  function callerLine(line) {
    return [line.name, line.location].filter((v) => v).join(', ');
  }

  function callItem(line, onAir) {
    const li = element('li', 'call');
    li.dataset.line = line.n;
    li.appendChild(element('span', 'num', String(line.n)));
    const name = element('span', 'name', line.name || line.state);
    if (line.gender) name.appendChild(element('span', 'badge gender', line.gender));
    if (line.mood && line.mood !== 'neutral') {
      const img = element('img', 'mood');
      img.src = 'mood/' + line.mood + '.png';
      img.alt = line.moodName || line.mood;
      img.title = line.moodName || line.mood;
      name.appendChild(document.createTextNode(' '));
      name.appendChild(img);
    }
    // The tag says what the surface's colours say (AIR RED, LOCKED, PRIO).
    if (line.tag) name.appendChild(element('span', 'badge tag', line.tag));
    li.appendChild(name);
    li.appendChild(element('span', 'timer', duration(line.elapsed)));
    const detail = [];
    if (onAir && line.channel) li.dataset.channel = line.channel;
    if (line.location) detail.push(line.location);
    if (line.topic) detail.push(line.topic);
    li.appendChild(element('span', 'detail', detail.join(' · ')));
    if (line.notes) li.appendChild(element('span', 'notes', line.notes));
    return li;
  }

  function renderCalls() {
    const shown = board.lines.filter((l) => l.shown);
    const onAir = shown.filter((l) => l.phase === 'onair');
    // The order they were put through: the longest waiting first.
    const waiting = shown.filter((l) => l.phase === 'holding')
      .sort((a, b) => b.elapsed - a.elapsed || a.n - b.n);
    const fill = (list, calls, emptyText, air) => {
      list.replaceChildren();
      if (calls.length === 0) {
        list.appendChild(element('li', 'empty', emptyText || ''));
      }
      for (const line of calls) list.appendChild(callItem(line, air));
    };
    fill($('onair'), onAir, board.texts.noneOnAir, true);
    fill($('waiting'), waiting, board.texts.noneWaiting, false);
  }

  function renderLines() {
    const list = $('lines');
    list.replaceChildren();
    for (const line of board.lines) {
      if (!line.shown) continue;
      const li = element('li');
      li.id = 'line-' + line.n;
      li.dataset.phase = line.phase;
      li.style.backgroundColor = line.color;
      li.title = line.words;
      li.appendChild(element('span', 'n', String(line.n)));
      const state = element('span', 'state', line.state);
      if (line.tag) state.appendChild(element('span', 'tag', line.tag));
      li.appendChild(state);
      const hasCall = line.phase !== 'idle';
      li.appendChild(element('span', 't', hasCall ? duration(line.elapsed) : ''));
      const who = callerLine(line);
      if (who) li.appendChild(element('span', 'who', who));
      list.appendChild(li);
    }
  }

  function renderTimers() {
    // Only the numbers move on a tick; nothing else is rebuilt.
    for (const line of board.lines) {
      const text = duration(line.elapsed);
      document.querySelectorAll('.call[data-line="' + line.n + '"] .timer')
        .forEach((e) => { e.textContent = text; });
      const row = $('line-' + line.n);
      if (row && line.phase !== 'idle') row.querySelector('.t').textContent = text;
    }
  }

  function chatItem(entry) {
    const li = element('li');
    if (entry.at) li.appendChild(element('span', 'at', entry.at));
    li.appendChild(element('span', 'from', entry.from));
    li.appendChild(element('span', 'text', entry.text));
    return li;
  }

  function renderChat() {
    const list = $('chat');
    list.replaceChildren();
    for (const entry of board.chat) list.appendChild(chatItem(entry));
    list.scrollTop = list.scrollHeight;
  }

  function renderUnit() {
    $('identity').textContent = board.unit.identity || '';
    $('summary').textContent = board.unit.summary || '';
  }

  // Stale when the program is gone, when the unit is, or when nothing came
  // for as long as the unit window itself waits before calling it silent.
  function checkStale() {
    const limit = board.unit.staleAfterMs || 5000;
    let banner = '';
    if (!board.open) {
      banner = board.texts.lost || 'Board lost the program';
    } else if (board.admitted && (!board.unit.live || Date.now() - board.lastData > limit)) {
      banner = (board.texts.stale || 'Stale') +
        (board.unit.summary ? ' (' + board.unit.summary + ')' : '');
    }
    const stale = banner !== '' || !board.admitted;
    document.body.dataset.stale = String(stale);
    const b = $('banner');
    if (b.textContent !== banner) b.textContent = banner;
    b.hidden = banner === '';
    $('clock').textContent = new Date().toLocaleTimeString(document.documentElement.lang || undefined);
  }

  function showBoard() {
    board.admitted = true;
    document.body.dataset.admitted = 'true';
    $('login').hidden = true;
    $('board').hidden = false;
  }

  function showLogin(refused) {
    $('login').hidden = false;
    $('board').hidden = true;
    $('refused').hidden = !refused;
    $('open').disabled = false;
    $('password').value = '';
    $('password').focus();
  }

  function receive(message) {
    board.lastData = Date.now();
    switch (message.type) {
      case 'hello':
        setTexts(message.texts);
        $('say').hidden = !message.chatAllowed;
        if (message.language) document.documentElement.lang = message.language;
        if (message.needsPassword) {
          const token = sessionStorage.getItem(tokenKey);
          if (token) {
            board.socket.send(JSON.stringify({ type: 'auth', token: token }));
          } else {
            showLogin(false);
          }
        }
        break;
      case 'texts':
        setTexts(message.texts);
        if (message.language) document.documentElement.lang = message.language;
        renderUnit();
        checkStale();
        break;
      case 'chatRefused':
        $('say-refused').hidden = false;
        break;
      case 'refused':
        sessionStorage.removeItem(tokenKey);
        showLogin(true);
        break;
      case 'snapshot':
        if (message.token) sessionStorage.setItem(tokenKey, message.token);
        board.lines = message.lines;
        board.chat = message.chat;
        board.unit = message.unit;
        showBoard();
        renderUnit();
        renderLines();
        renderCalls();
        renderChat();
        break;
      case 'lines':
        for (const line of message.lines) board.lines[line.n - 1] = line;
        renderLines();
        renderCalls();
        break;
      case 'tick':
        for (const line of board.lines) line.elapsed += 1;
        renderTimers();
        break;
      case 'chat':
        board.chat.push(message.entry);
        if (board.chat.length > 50) board.chat.shift();
        renderChat();
        break;
      case 'unit':
        board.unit = message.unit;
        renderUnit();
        break;
    }
    checkStale();
  }

  function connect(port) {
    // The page's own scheme: a board served over HTTPS speaks WSS.
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    const socket = new WebSocket(scheme + location.hostname + ':' + port + '/');
    board.socket = socket;
    socket.onopen = () => { board.open = true; };
    socket.onmessage = (event) => receive(JSON.parse(event.data));
    socket.onclose = () => {
      board.open = false;
      board.admitted = false;
      document.body.dataset.admitted = 'false';
      checkStale();
      setTimeout(() => connect(port), 2000);
    };
  }

  $('login').addEventListener('submit', (event) => {
    event.preventDefault();
    if (!board.socket || !board.open) return;
    $('open').disabled = true;
    $('refused').hidden = true;
    board.socket.send(JSON.stringify({ type: 'auth', password: $('password').value }));
  });

  $('say').addEventListener('submit', (event) => {
    event.preventDefault();
    const text = $('say-text').value;
    if (!board.socket || !board.open || !text) return;
    $('say-refused').hidden = true;
    board.socket.send(JSON.stringify({ type: 'chat', text: text }));
    $('say-text').value = '';
  });

  $('address').textContent = location.href;
  setInterval(checkStale, 250);
  checkStale();
  fetch('board.json')
    .then((response) => response.json())
    .then((config) => connect(config.ws));
}());
