// Builds the demo showcase with the staged program, unpacks the package and plays its own
// assets/ in headless Chromium: the home page with its items and pictures, a reload with the
// saved history, Back over an enlarged picture, a window with system-bar insets, and the
// package's cut-down fonts drawing exactly what the whole fonts draw.
// Needs: QM_APP_DIR (the staged application folder) and the npm packages of tests/player.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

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
let work, unpacked, xml, browser, playerUrl, wholeFontsUrl, variantUrl, variantWholeFontsUrl;

// Builds a project with the staged program and unpacks it; returns the player's address in
// the package and in a copy of it that has the template's whole font files instead of the cut
// faces (the fonts of other writing systems the package carries stay).
function buildAndUnpack(project, name) {
    const apk = path.join(work, `${name}.apk`);
    execFileSync(path.join(appDir, 'quillmere'), ['build', project, '-o', apk], { stdio: ['ignore', 'pipe', 'pipe'] });
    const folder = path.join(work, name);
    execFileSync('unzip', ['-q', apk, '-d', folder]);
    const whole = path.join(work, `${name}-whole-fonts`);
    fs.cpSync(path.join(folder, 'assets'), path.join(whole, 'assets'), { recursive: true });
    fs.cpSync(path.join(appDir, 'Resources', 'ShowCase', 'assets', 'player', 'fonts'),
        path.join(whole, 'assets', 'player', 'fonts'), { recursive: true });
    const url = dir => pathToFileURL(path.join(dir, 'assets', 'player', 'index.html')).href;
    return { folder, url: url(folder), wholeFontsUrl: url(whole) };
}

// The demo with texts in every script, style and family the fonts serve.
function writeVariant() {
    const samples = ['Ωμέγα Жёлтый — café fluff', 'Ærø ǅ office, 12 € ‹naïve›', 'Ελληνικά и кириллица',
        'façade «résumé» ﬁ ŝ ț', 'x := 0x1F; // ok'];
    const folder = path.join(work, 'variant-project');
    fs.cpSync(path.join(appDir, 'demo'), folder, { recursive: true });
    const project = path.join(folder, 'demo.xml');
    let n = 0;
    const text = fs.readFileSync(project, 'utf8').replace(
        /<Item ([^>]*itemType="3"[^>]*)><!\[CDATA\[[\s\S]*?\]\]>/g, (all, attributes) => {
            const i = n++;
            const changed = attributes
                .replace(/fontName="\d+"/, `fontName="${i % 3}"`)
                .replace(/italic="\w+"/, `italic="${i % 2 ? 'True' : 'False'}"`)
                .replace(/bold="\w+"/, `bold="${i % 4 < 2 ? 'True' : 'False'}"`);
            return `<Item ${changed}><![CDATA[${samples[i % samples.length]}]]>`;
        });
    assert.ok(n > 10);
    fs.writeFileSync(project, text);
    return project;
}

before(async () => {
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'packaged-demo-'));
    const demo = buildAndUnpack(path.join(appDir, 'demo', 'demo.xml'), 'demo');
    unpacked = demo.folder;
    xml = fs.readFileSync(path.join(unpacked, 'assets', 'showcase.xml'), 'utf8');
    playerUrl = demo.url;
    wholeFontsUrl = demo.wholeFontsUrl;
    const variant = buildAndUnpack(writeVariant(), 'variant');
    variantUrl = variant.url;
    variantWholeFontsUrl = variant.wholeFontsUrl;
    browser = await chromium.launch({
        executablePath: '/usr/bin/chromium', headless: true,
        args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
            '--disable-component-update', '--no-first-run', '--disable-sync',
            '--allow-file-access-from-files', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
    });
});

after(async () => {
    await browser?.close();
    if (work) {
        fs.rmSync(work, { recursive: true, force: true });
    }
});

// The demo's 1280 x 720 pages in a 960 x 540 window: scale 0.75, no bars.
async function openDemo(insets = null, url = playerUrl) {
    const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
    const page = await context.newPage();
    if (insets) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    }
    await page.goto(url);
    await ready(page);
    return { context, page };
}

async function ready(page) {
    await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
    // A face starts loading when a laid-out text needs it: wait for a frame first.
    await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => resolve())));
    await page.evaluate(() => document.fonts.ready);
    // Texts take their final place once their face has loaded.
    await page.waitForFunction(() => !document.querySelector('#stage .text:not([data-lines])'));
    await page.waitForFunction(() => [...document.querySelectorAll('#stage img[src]')]
        .every(img => img.complete), null, { timeout: 20000 });
}

async function shownPage(page) {
    return page.evaluate(() => document.getElementById('stage').dataset.page);
}

async function waitForPage(page, pageIndex) {
    await page.waitForFunction(p => document.getElementById('stage').dataset.page === p, String(pageIndex));
    await ready(page);
}

test('the packaged demo plays its home page from its own assets', async () => {
    const mainPage = /mainPage="(-?\d+)"/.exec(xml)[1];
    const firstPage = /<Page [^>]*>[\s\S]*?<\/Page>/.exec(xml)[0];
    const itemCount = (firstPage.match(/<Item /g) || []).length;
    assert.ok(itemCount > 0, 'the home page has items');
    const { context, page } = await openDemo();
    assert.equal(await shownPage(page), mainPage);
    // Every picture of the page loads from the package's own assets.
    const pictures = await page.evaluate(() => [...document.querySelectorAll('#stage img[src]')]
        .map(img => ({ src: img.getAttribute('src'), width: img.naturalWidth })));
    assert.ok(pictures.length > 0, 'the home page shows pictures');
    for (const picture of pictures) {
        assert.ok(picture.width > 0, `${picture.src} did not load`);
    }
    const children = await page.evaluate(() => document.getElementById('stage').children.length);
    assert.ok(children >= itemCount, `expected ${itemCount} items, the stage has ${children} nodes`);
    await context.close();
});

test('a reload with the saved history shows the same page, and Back closes the enlarged picture first', async () => {
    const { context, page } = await openDemo();
    await page.mouse.click(116, 316);           // the home page's "Mugs" button
    await waitForPage(page, 1);
    await page.mouse.click(255, 187);           // the mug's picture, which enlarges
    await page.waitForSelector('#zoom:not([hidden])');
    // What the app's WebView does when Android restarts the activity: the same history,
    // the current entry loaded again.
    await page.reload();
    await ready(page);
    assert.equal(await shownPage(page), '1');
    await page.waitForSelector('#zoom:not([hidden])');
    await page.goBack();                        // the app's Back key
    await page.waitForSelector('#zoom', { state: 'hidden' });
    assert.equal(await shownPage(page), '1');
    await page.goBack();
    await waitForPage(page, 0);
    await context.close();
});

test('the page stays inside the safe area when the window reaches under bars and cut-outs', async () => {
    // 960 x 540 less the insets leaves 864 x 460 at (48, 20): scale 460 / 720, the page
    // 817.8 px wide, centred from x 71.1.
    const insets = { top: 20, left: 48, right: 48, bottom: 60 };
    const { context, page } = await openDemo(insets);
    await page.mouse.click(71 + 155 * 460 / 720, 20 + 421 * 460 / 720);   // "Mugs"
    await waitForPage(page, 1);
    const box = await page.evaluate(() => {
        const r = document.getElementById('stage').getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    });
    assert.ok(Math.abs(box.top - 20) < 0.5 && Math.abs(box.bottom - 480) < 0.5, JSON.stringify(box));
    assert.ok(Math.abs(box.left - 71.1) < 0.5 && Math.abs(box.right - 888.9) < 0.5, JSON.stringify(box));
    // The buttons along the page's bottom edge stay above the navigation bar, which only
    // covers the letterbox's black.
    const buttons = await page.evaluate(() => [...document.querySelectorAll('#stage .button')]
        .map(node => node.getBoundingClientRect().bottom));
    assert.ok(buttons.length > 0 && buttons.every(bottom => bottom <= 480 + 0.5), JSON.stringify(buttons));
    const png = PNG.sync.read(await page.screenshot());
    for (const [x, y] of [[480, 500], [480, 539], [20, 270], [940, 270], [480, 5]]) {
        const i = (y * png.width + x) * 4;
        assert.deepEqual([...png.data.subarray(i, i + 3)], [0, 0, 0], `inset at ${x}, ${y}`);
    }
    await context.close();
});

test('the package carries only the fonts its texts use, cut down, and every page looks the same', async () => {
    const shipped = fs.readdirSync(path.join(unpacked, 'assets', 'player', 'fonts')).sort();
    const template = fs.readdirSync(path.join(appDir, 'Resources', 'ShowCase', 'assets', 'player', 'fonts'));
    assert.ok(shipped.length > 0 && shipped.length < template.length, shipped.join(' '));
    for (const name of shipped) {
        const size = fs.statSync(path.join(unpacked, 'assets', 'player', 'fonts', name)).size;
        const whole = fs.statSync(path.join(appDir, 'Resources', 'ShowCase', 'assets', 'player', 'fonts', name)).size;
        assert.ok(size < whole / 4, `${name}: ${size} of ${whole} bytes`);
    }
    const pages = [...xml.matchAll(/<Page pageIndex="(\d+)"/g)].map(match => match[1]);
    assert.ok(pages.length > 1);
    // Only the texts are compared: Chromium may scale a photo with a different filter from
    // one paint to the next, so the pictures are hidden.
    const screens = async url => {
        const { context, page } = await openDemo(null, url);
        await page.addStyleTag({ content: '#stage img { visibility: hidden !important; }' });
        const result = [];
        for (const pageIndex of pages) {
            await page.evaluate(p => { location.hash = 'page=' + p; }, pageIndex);
            await waitForPage(page, pageIndex);
            result.push(PNG.sync.read(await page.screenshot()).data);
        }
        await context.close();
        return result;
    };
    for (const [cutUrl, wholeUrl, what] of [[playerUrl, wholeFontsUrl, 'demo'],
        [variantUrl, variantWholeFontsUrl, 'demo with texts in Greek, Cyrillic and accented Latin']]) {
        const cut = await screens(cutUrl);
        const whole = await screens(wholeUrl);
        pages.forEach((pageIndex, i) => {
            assert.ok(cut[i].equals(whole[i]), `${what}: page ${pageIndex} differs with the cut-down fonts`);
        });
    }
});
