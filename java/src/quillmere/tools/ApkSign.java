package quillmere.tools;

import com.android.apksig.ApkSignerEngine;
import com.android.apksig.DefaultApkSignerEngine;
import com.android.apksig.apk.ApkUtils;
import com.android.apksig.util.DataSource;
import com.android.apksig.util.DataSources;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.security.KeyStore;
import java.security.PrivateKey;
import java.util.List;
import java.util.Set;

/**
 * ApkSign.jar: adds the whole-file signatures (APK Signature Scheme v2 and v3) to an
 * aligned, JAR-signed package, in place, keeping its entries and their alignment.
 *
 *   -keystore S -storepass P -keypass K -alias A PACKAGE
 *
 * The signing block goes between the last entry and the central directory (an older block
 * is replaced); only what follows the entries is rewritten. A failure prints a text
 * containing "Exception" and leaves the package as it was.
 */
public final class ApkSign {
    private static final Set<String> FLAGS = Set.of();
    private static final Set<String> VALUES = Set.of("-keystore", "-storepass", "-keypass", "-alias");

    private ApkSign() {
    }

    public static void main(String[] args) {
        System.exit(run(args));
    }

    static int run(String[] args) {
        try {
            Options options = Options.parse(args, FLAGS, VALUES);
            if (options.operands().size() != 1) {
                throw new ToolFailure("Give the package");
            }
            sign(options, Path.of(options.operands().get(0)));
            System.out.println("Package signed with APK Signature Schemes v2 and v3.");
            return 0;
        } catch (Exception e) {
            return ToolFailure.report(e);
        }
    }

    private static void sign(Options options, Path apk) throws Exception {
        String storePath = options.required("-keystore");
        String storePassword = options.required("-storepass");
        String keyPassword = options.value("-keypass", storePassword);
        String alias = options.required("-alias");
        if (!Files.isRegularFile(apk)) {
            throw new ToolFailure("Package file does not exist: " + apk);
        }
        KeyStore store = JarSign.openStore(storePath, storePassword);
        PrivateKey key = JarSign.privateKey(storePath, storePassword, store, alias, keyPassword);
        DefaultApkSignerEngine.SignerConfig signer = new DefaultApkSignerEngine.SignerConfig.Builder(
                JarSign.signerName(alias), key, JarSign.certificates(store, alias)).build();

        try (FileChannel channel = FileChannel.open(apk, StandardOpenOption.READ, StandardOpenOption.WRITE)) {
            ZipTail tail = ZipTail.read(channel);
            DataSource archive = DataSources.asDataSource(channel);
            int minSdk = ApkUtils.getMinSdkVersionFromBinaryAndroidManifest(ApkUtils.getAndroidManifest(archive));
            try (DefaultApkSignerEngine engine = new DefaultApkSignerEngine.Builder(List.of(signer), minSdk)
                    .setV1SigningEnabled(false)
                    .setV2SigningEnabled(true)
                    .setV3SigningEnabled(true)
                    .build()) {
                // The digests see the end record as it will be: the directory right after the entries.
                ApkSignerEngine.OutputApkSigningBlockRequest2 request = engine.outputZipSections2(
                        archive.slice(0, tail.entriesEnd), DataSources.asDataSource(tail.directory.duplicate()),
                        DataSources.asDataSource(tail.endRecord(tail.count, tail.directory.remaining(), tail.entriesEnd)));
                ByteBuffer padding = ByteBuffer.allocate(request.getPaddingSizeBeforeApkSigningBlock());
                ByteBuffer block = ByteBuffer.wrap(request.getApkSigningBlock());
                long directoryOffset = tail.entriesEnd + padding.remaining() + block.remaining();
                tail.replace(channel, padding, block, tail.directory,
                        tail.endRecord(tail.count, tail.directory.remaining(), directoryOffset));
                request.done();
            }
        }
    }
}
