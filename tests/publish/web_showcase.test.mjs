// Publishes the demo as a web showcase with the staged program and plays it in headless
// Chromium over a local server (127.0.0.1 only): every page looks as in the Android package's
// player, #page=N opens page N and Back returns, the service worker keeps it for offline
// visits, a rebuilt folder shows its new text, and nothing outside the folder is loaded.
// Needs: QM_APP_DIR (the staged application folder) and the npm packages of tests/player.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const playerTests = path.join(here, '..', 'player');
const require = createRequire(path.join(playerTests, 'package.json'));
let chromium, PNG;
try {
    ({ chromium } = require('playwright-core'));
    ({ PNG } = require('pngjs'));
} catch (e) {
    console.error(`This test needs the npm packages of the player tests: run "npm ci --prefix ${playerTests}" first.`);
    process.exit(1);
}

const appDir = process.env.QM_APP_DIR;
const program = path.join(appDir, 'quillmere');
let work, site, project, apkFolder, browser, server, port;

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.xml': 'application/xml',
    '.png': 'image/png', '.jpg': 'image/jpeg', '.ttf': 'font/ttf', '.webmanifest': 'application/manifest+json',
    '.json': 'application/json', '.txt': 'text/plain', '.mp3': 'audio/mpeg', '.ogg': 'audio/ogg' };

// A static server on 127.0.0.1: /site/ is the web showcase, /apk/ the unpacked package.
function serve() {
    return new Promise(resolve => {
        server = http.createServer((request, response) => {
            const url = new URL(request.url, 'http://127.0.0.1');
            const [, top, ...rest] = decodeURIComponent(url.pathname).split('/');
            const base = top === 'site' ? site : top === 'apk' ? apkFolder : null;
            let file = base ? path.join(base, ...rest) : null;
            if (file && !path.relative(base, file).startsWith('..') && fs.existsSync(file) && fs.statSync(file).isDirectory())
                file = path.join(file, 'index.html');
            if (!file || path.relative(base, file).startsWith('..') || !fs.existsSync(file)) {
                response.writeHead(404);
                response.end();
                return;
            }
            response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                'Cache-Control': 'no-cache' });
            response.end(fs.readFileSync(file));
        });
        server.listen(port || 0, '127.0.0.1', () => {
            port = server.address().port;
            resolve();
        });
    });
}

function stop() {
    return new Promise(resolve => {
        server.closeAllConnections();
        server.close(() => resolve());
    });
}

function publish(projectFile) {
    const out = execFileSync(program, ['web', projectFile, '-o', site], { stdio: ['ignore', 'pipe', 'pipe'] });
    assert.equal(out.toString().trim(), site);
}

before(async () => {
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'web-showcase-'));
    site = path.join(work, 'site');
    const projectFolder = path.join(work, 'project');
    fs.cpSync(path.join(appDir, 'demo'), projectFolder, { recursive: true });
    project = path.join(projectFolder, 'demo.xml');
    publish(project);
    const apk = path.join(work, 'demo.apk');
    execFileSync(program, ['build', project, '-o', apk], { stdio: ['ignore', 'pipe', 'pipe'] });
    apkFolder = path.join(work, 'apk');
    execFileSync('unzip', ['-q', apk, '-d', apkFolder]);
    await serve();
    browser = await chromium.launch({
        executablePath: '/usr/bin/chromium', headless: true,
        args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
            '--disable-component-update', '--no-first-run', '--disable-sync', '--mute-audio'],
    });
});

after(async () => {
    await browser?.close();
    if (server?.listening)
        await stop();
    if (work)
        fs.rmSync(work, { recursive: true, force: true });
});

async function ready(page) {
    await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
    await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => resolve())));
    await page.evaluate(() => document.fonts.ready);
    await page.waitForFunction(() => !document.querySelector('#stage .text:not([data-lines])'));
    await page.waitForFunction(() => [...document.querySelectorAll('#stage img[src]')]
        .every(img => img.complete), null, { timeout: 20000 });
}

async function shownPage(page) {
    return page.evaluate(() => document.getElementById('stage').dataset.page);
}

function pageIndexes() {
    const xml = fs.readFileSync(path.join(site, 'assets', 'showcase.xml'), 'utf8');
    return [...xml.matchAll(/<Page pageIndex="(-?\d+)"/g)].map(m => m[1]);
}

// Share of pixels that differ by more than anti-aliasing does.
function differingShare(a, b) {
    const one = PNG.sync.read(a), two = PNG.sync.read(b);
    assert.equal(one.width, two.width);
    assert.equal(one.height, two.height);
    let differing = 0;
    for (let i = 0; i < one.data.length; i += 4) {
        const d = Math.max(Math.abs(one.data[i] - two.data[i]), Math.abs(one.data[i + 1] - two.data[i + 1]),
            Math.abs(one.data[i + 2] - two.data[i + 2]));
        if (d > 48)
            differing++;
    }
    return differing / (one.width * one.height);
}

test('every page looks as in the Android package, and #page=N opens page N', async () => {
    const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
    const web = await context.newPage();
    const apk = await context.newPage();
    for (const index of pageIndexes()) {
        await web.goto(`http://127.0.0.1:${port}/site/index.html#page=${index}`);
        await ready(web);
        assert.equal(await shownPage(web), index);
        await apk.goto(`http://127.0.0.1:${port}/apk/assets/player/index.html#page=${index}`);
        await ready(apk);
        assert.equal(await shownPage(apk), index);
        const share = differingShare(await web.screenshot(), await apk.screenshot());
        assert.ok(share < 0.001, `page ${index}: ${(share * 100).toFixed(3)} % of the pixels differ`);
    }
    await context.close();
});

test('the address follows the page and Back returns', async () => {
    const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
    const page = await context.newPage();
    const indexes = pageIndexes();
    await page.goto(`http://127.0.0.1:${port}/site/index.html#page=${indexes[0]}`);
    await ready(page);
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(p => document.getElementById('stage').dataset.page === p, indexes[1]);
    assert.ok(page.url().endsWith(`#page=${indexes[1]}`), page.url());
    await page.keyboard.press('End');
    await page.waitForFunction(p => document.getElementById('stage').dataset.page === p, indexes.at(-1));
    await page.goBack();
    await page.waitForFunction(p => document.getElementById('stage').dataset.page === p, indexes[1]);
    await page.keyboard.press('Home');
    await page.waitForFunction(p => document.getElementById('stage').dataset.page === p, indexes[0]);
    // Links and buttons are named controls, pictures have words, the document a title and language.
    const named = await page.evaluate(() => [...document.querySelectorAll('#stage [role]')]
        .map(node => ({ role: node.getAttribute('role'), name: node.getAttribute('aria-label') || '' })));
    assert.ok(named.length > 0, 'the page has links or buttons');
    for (const control of named)
        assert.ok(control.name.length > 0, `a ${control.role} without a name`);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
    assert.equal(await page.title(), 'Harbor Ceramics');
    await context.close();
});

test('nothing outside the folder is referenced or loaded', async () => {
    // What the browser asks for while every page is shown: only the server's own address.
    const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
    const page = await context.newPage();
    const requested = [];
    context.on('request', request => requested.push(request.url()));
    for (const index of pageIndexes()) {
        await page.goto(`http://127.0.0.1:${port}/site/index.html#page=${index}`);
        await ready(page);
    }
    await context.close();
    const foreign = requested.filter(url => !url.startsWith(`http://127.0.0.1:${port}/site/`) && !url.startsWith('data:'));
    assert.deepEqual(foreign, []);
    // And what the files name: every address in a page, style, script, manifest or the
    // showcase is relative and stays in the folder.
    const addresses = [];
    const walk = dir => {
        for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
            const file = path.join(dir, entry.name);
            if (entry.isDirectory()) {
                walk(file);
                continue;
            }
            const text = fs.readFileSync(file, 'latin1');
            const rel = path.relative(site, file);
            if (/\.(html)$/.test(file))
                for (const m of text.matchAll(/\b(?:src|href)="([^"]*)"/g)) addresses.push([rel, m[1]]);
            if (/\.css$/.test(file))
                for (const m of text.matchAll(/url\(\s*['"]?([^'")]+)/g)) addresses.push([rel, m[1]]);
            if (/\.webmanifest$/.test(file)) {
                const manifest = JSON.parse(text);
                addresses.push([rel, manifest.start_url], ...manifest.icons.map(icon => [rel, icon.src]));
            }
            if (path.basename(file) === 'sw.js')
                for (const name of JSON.parse(/FILES = (\[.*\]);/.exec(text)[1])) addresses.push([rel, name]);
            if (/\.(js|css|html)$/.test(file))
                for (const m of text.matchAll(/(?:https?:)?\/\/[a-z0-9.-]+\.[a-z]{2,}[^\s'"<>)]*/gi))
                    if (!/^https?:\/\/www\.w3\.org\//.test(m[0]) && !/^\/\/ /.test(m[0]))
                        addresses.push([rel, m[0]]);
        }
    };
    walk(site);
    assert.ok(addresses.length > 20);
    for (const [file, address] of addresses) {
        assert.ok(!/^[a-z]+:/i.test(address) && !address.startsWith('/'), `${file} names ${address}`);
        const target = path.resolve(path.dirname(path.join(site, file)), address.split(/[?#]/)[0]);
        assert.ok(!path.relative(site, target).startsWith('..'), `${file} names ${address}, outside the folder`);
        // The style names every face; a package leaves out the faces no text uses.
        if (!file.endsWith('.css'))
            assert.ok(fs.existsSync(target), `${file} names ${address}, which is missing`);
    }
});

test('the service worker keeps it offline and a rebuilt folder shows its new text', async () => {
    const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
    const page = await context.newPage();
    const home = `http://127.0.0.1:${port}/site/index.html#page=${pageIndexes()[0]}`;
    await page.goto(home);
    await ready(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await ready(page);
    assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the worker controls the page');
    const before = await page.screenshot();

    // The server is gone: a reload shows the same page from the worker's cache.
    await stop();
    await page.reload();
    await ready(page);
    assert.equal(await shownPage(page), pageIndexes()[0]);
    assert.ok(differingShare(before, await page.screenshot()) < 0.001, 'the offline page looks the same');

    // A changed text, published again into the same folder and served again.
    const text = fs.readFileSync(project, 'utf8');
    assert.ok(text.includes('Harbor Ceramics'));
    fs.writeFileSync(project, text.replaceAll('<![CDATA[Harbor Ceramics]]></Item>', '<![CDATA[Harbor Ceramics, now open]]></Item>'));
    publish(project);
    await serve();
    const shows = () => page.evaluate(() => document.getElementById('stage').textContent.includes('now open'));
    const oldCaches = await page.evaluate(() => caches.keys());
    // A visit looks for a new worker (as the browser does on navigation, here at once); the
    // new one keeps the new files and takes over, and the next visit shows the new text.
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then(registration => registration.update()));
    const settled = () => page.evaluate(async old => {
        const registration = await navigator.serviceWorker.getRegistration();
        const keys = await caches.keys();
        return !registration.installing && !registration.waiting && registration.active?.state === 'activated'
            && navigator.serviceWorker.controller === registration.active && keys.length === 1 && !old.includes(keys[0]);
    }, oldCaches);
    for (let wait = 0; wait < 200 && !(await settled()); ++wait)
        await new Promise(resolve => setTimeout(resolve, 100));
    assert.ok(await settled(), 'the new worker took over');
    await page.reload();
    await ready(page);
    const served = fs.readFileSync(path.join(site, 'assets', 'showcase.xml'), 'utf8').includes('now open');
    assert.ok(await shows(), `the rebuilt text is shown (the folder has it: ${served}; the page shows: ${
        (await page.evaluate(() => document.getElementById('stage').textContent)).slice(0, 80)})`);
    await context.close();
});
