// Firefox for the page's tests (web_page.py): Debian's firefox-esr driven by
// puppeteer-core over WebDriver BiDi. It reads one request a line on stdin, as JSON,
// and answers each with one JSON line on stdout: {"value": ...} or {"error": "..."}.
//
//   node firefox.mjs PROFILE_DIR WIDTH HEIGHT
//
// Requests: {"do": "open", "url"}, {"do": "run", "script"} (an expression's value),
// {"do": "shot"} (the viewport as a base64 PNG), {"do": "viewport", "width", "height",
// "ratio"} (the viewport's size in CSS pixels and its device pixel ratio),
// {"do": "key", "selector", "key"}, {"do": "click", "selector"}, {"do": "hide",
// "seconds"} (another tab in front for that long), {"do": "console"} (the messages since the page was opened), {"do": "quit"}.

import puppeteer from 'puppeteer-core';
import readline from 'node:readline';

const [profile, width, height] = process.argv.slice(2);
const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath: '/usr/bin/firefox-esr',
  headless: true,
  userDataDir: profile,
  defaultViewport: {width: Number(width), height: Number(height)},
});
let page = (await browser.pages())[0] || (await browser.newPage());
let messages = [];

function levelOf(type) {
  if (type === 'error')
    return 'error';
  return type === 'warn' || type === 'warning' ? 'warning' : 'info';
}

page.on('console', message => messages.push([levelOf(message.type()), message.text()]));
page.on('pageerror', error => messages.push(['error', String(error)]));

async function sleep(seconds) {
  await new Promise(resolve => setTimeout(resolve, seconds * 1000));
}

const requests = {
  async open({url}) {
    messages = [];
    await page.goto(url, {waitUntil: 'load'});
    return null;
  },
  async run({script}) {
    return await page.evaluate(script);
  },
  async viewport({width, height, ratio}) {
    await page.setViewport({width, height, deviceScaleFactor: ratio});
    return null;
  },
  async shot() {
    return await page.screenshot({encoding: 'base64'});
  },
  // Keys go to the element: without the focus on it, they would go to the page's body.
  async key({selector, key}) {
    const element = await page.$(selector);
    if (!element)
      throw new Error('no element ' + selector);
    await element.focus();
    await page.keyboard.press(key);
    return null;
  },
  async click({selector}) {
    await page.click(selector);
    return null;
  },
  async hide({seconds}) {
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(seconds);
    await other.close();
    await page.bringToFront();
    return null;
  },
  async console() {
    return messages;
  },
};

const lines = readline.createInterface({input: process.stdin});
for await (const line of lines) {
  const request = JSON.parse(line);
  if (request.do === 'quit')
    break;
  let answer;
  try {
    answer = {value: await requests[request.do](request)};
  } catch (error) {
    answer = {error: String(error && error.message || error)};
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
}
await browser.close();
