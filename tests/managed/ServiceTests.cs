using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Threading;
using Corvane.CaddisTools.Shared.UnmanagedWrappers;
using NUnit.Framework;
using static Deployment;

[TestFixture]
public class ServiceTests
{
    [Test]
    public void ASettingsPathIsSplitAtItsLastSeparator()
    {
        Assert.That(ManagedConfiguration.SetValue("A.B\\Level", 70000) && ManagedConfiguration.SetValue("Text", "日本"));
        Assert.That(File.ReadAllText(PathOf("registry.reg")), Is.StringContaining("\\3.0\\A.B]\n\"Level\"=dword:00011170"));

        string text;
        bool flag;
        short small;
        Assert.That(ManagedConfiguration.FindValue("Text", out text, "") && text == "日本");
        Assert.That(ManagedConfiguration.FindValue("A.B/Level", out flag, false) && flag);
        ManagedConfiguration.MustFindValue("A.B.Level", out small);
        Assert.AreEqual(4464, small);
        Assert.Throws<OverflowException>(() => ManagedConfiguration.FindValue("A.B.Level", out small, 0));
    }

    [Test]
    public void AMissingSettingGivesTheDefaultOrANativeException()
    {
        string text;
        int number;
        short small;
        Assert.That(!ManagedConfiguration.FindValue("Missing", out text, "default") && text == "default");
        Assert.That(!ManagedConfiguration.FindValue("Missing", out small, 5) && small == 5);
        ManagedConfiguration.MustFindValue("Missing", out text);
        Assert.AreEqual("", text);
        Assert.That(MessageOf<SEHException>(() => ManagedConfiguration.MustFindValue("Missing", out number)),
                    Is.StringEnding("Value for property Missing not found."));
    }

    [Test]
    public void PhrasesAreLookedUpAndSecretsDecrypted()
    {
        Assert.AreEqual("Grüße", ManagedPhraseBook.MustGet("Greeting"));
        Assert.AreEqual("a\0b", ManagedPhraseBook.Get("Odd"));
        Assert.AreEqual("*!*!*! Cannot find phrase - No.Such", ManagedPhraseBook.Get("No.Such"));
        Assert.That(MessageOf<ApplicationException>(() => ManagedPhraseBook.MustGet("é")), Is.StringContaining("phrase 'é'"));

        string plain;
        ManagedCrypto.Decrypt("3001Vv4/DSDfRkMEjCdxqBQ0VTAOlzbvWQPJtpW1rxrn", out plain);
        Assert.AreEqual("C", plain);
        ManagedCrypto.Decrypt("plain", out plain);
        Assert.AreEqual("plain", plain);
    }

    [Test]
    public void DocumentsAreWrittenAsConfiguredAndReadInAnyForm()
    {
        var tree = ManagedMetaObject.Create();
        tree.SetValue("A.[1]", "😀\u00A0");
        ManagedCallHelper.WriteFile(PathOf("€\\doc.xml"), tree);
        Assert.That(File.ReadAllText(PathOf("€/doc.xml")), Is.StringStarting("3000"));
        Assert.AreEqual(tree.ToFastMetaStream(), ManagedCallHelper.ReadFile(PathOf("€/doc.xml")).ToFastMetaStream());

        File.WriteAllText(PathOf("plain?"), "<a>plain</a>");
        Assert.AreEqual("plain", TextAt(ManagedCallHelper.ReadFile(PathOf("plain?")), ""));
        foreach (string other in new[] { "日", "?\0more", "" })
            Assert.Throws<ApplicationException>(() => ManagedCallHelper.ReadFile(PathOf("plain") + other));
    }

    [Test]
    public void AWriteThatFailsIsAnApplicationException()
    {
        File.WriteAllText(PathOf("file"), "");
        var tree = ManagedMetaObject.Create();
        Assert.That(MessageOf<ApplicationException>(() => ManagedCallHelper.WriteFile(PathOf("file/doc.xml"), tree)),
                    Is.StringContaining("Unable to create the following directory: " + PathOf("file")));
        Assert.That(MessageOf<ApplicationException>(() => ManagedCallHelper.WriteFile(PathOf("日.xml"), tree)),
                    Is.StringContaining("not in the ANSI code page"));
    }

    // A fast meta-stream of WithRef in the text form, by its grammar: each structure holds the one of the level below
    // as its attribute a, and as b only that one's id. Ids count from 1 in the order written.
    private static string DoubledStream(int levels)
    {
        int lastId = 0;
        Func<int, string> node = null;
        node = level =>
        {
            string own = (++lastId).ToString("x8");
            if (level == 0)
                return "(s" + own + "(VN=0000000000003ff0))";
            string a = "(A" + (++lastId).ToString("x8") + "0001a";
            string below = (lastId + 1).ToString("x8");
            string aBody = node(level - 1);
            string b = "(A" + (++lastId).ToString("x8") + "0001b(" + (level == 1 ? "s" : "S") + below + "))";
            return "(S" + own + a + aBody + ")" + b + ")";
        };
        string body = "0000" + node(levels);
        return "2001" + (12 + body.Length).ToString("x8") + body;
    }

    [Test]
    public void ADocumentOfATreeThatSharesTooMuchIsAnApplicationException()
    {
        string stream = DoubledStream(40);
        var tree = ManagedMetaObject.Create(stream);
        Assert.AreEqual(stream, tree.ToFastMetaStream());
        Assert.That(MessageOf<ApplicationException>(() => ManagedCallHelper.WriteFile(PathOf("shared.xml"), tree)),
                    Is.StringEnding("Shared nodes repeat more than 134217728 bytes, over 100 times the rest"));
        Assert.That(File.Exists(PathOf("shared.xml")), Is.False);
    }

    // Tens of kilobytes that expand to millions of scalars, in an envelope made here by its format.
    [Test]
    public void ADocumentMakesNoMoreNodesThanItsFileAllows()
    {
        var xml = new System.Text.StringBuilder("<c>\n");
        for (int line = 0; line < 8000000; line++)
            xml.Append("<a />\n");
        byte[] content = System.Text.Encoding.ASCII.GetBytes(xml.Append("</c>\n").ToString());
        var envelope = new MemoryStream();
        // The magic, a length left unknown, and a zlib stream: its header, the deflate data, and Adler-32.
        envelope.Write(System.Text.Encoding.ASCII.GetBytes("ZipAug00"), 0, 8);
        envelope.Write(new byte[8], 0, 8);
        envelope.Write(new byte[] { 0x78, 0x9c }, 0, 2);
        using (var deflate = new System.IO.Compression.DeflateStream(envelope, System.IO.Compression.CompressionMode.Compress, true))
            deflate.Write(content, 0, content.Length);
        uint low = 1, high = 0;
        foreach (byte value in content)
        {
            low = (low + value) % 65521;
            high = (high + low) % 65521;
        }
        envelope.Write(new byte[] { (byte)(high >> 8), (byte)high, (byte)(low >> 8), (byte)low }, 0, 4);
        File.WriteAllBytes(PathOf("many.xml"), envelope.ToArray());

        Assert.That(MessageOf<ApplicationException>(() => ManagedCallHelper.ReadFile(PathOf("many.xml"))),
                    Is.StringEnding("More than 4194304 nodes made from a document of " + envelope.Length + " bytes"));
    }

    // A collection, by the grammar of the text form in WithRef, whose every element is one node, spelt whole the
    // first time and by its id after; the collection's id is 1, the node's 2.
    private static string SharedInEveryPlace(int places, string node)
    {
        var body = new System.Text.StringBuilder("0000(C00000001" + places.ToString("x4"));
        for (int i = 0; i < places; ++i)
            body.Append("(" + i.ToString("x4") + (i == 0 ? node : node.Substring(0, 10) + ")") + ")");
        body.Append(")");
        return "2001" + (12 + body.Length).ToString("x8") + body;
    }

    [Test]
    public void ADocumentIsRefusedOnlyWhereSharingRepeatsFarMoreThanTheRest()
    {
        // A text of 65,535 characters in 65,535 places would be a document of 4 GB.
        var text = ManagedMetaObject.Create(SharedInEveryPlace(65535, "(s00000002(VT=ffff" + new string('x', 65535) + "))"));
        Assert.That(MessageOf<ApplicationException>(() => ManagedCallHelper.WriteFile(PathOf("text.xml"), text)),
                    Is.StringEnding("Shared nodes repeat more than 134217728 bytes, over 100 times the rest"));
        Assert.That(File.Exists(PathOf("text.xml")), Is.False);

        // 4,179 places of one list of 250 codes make a document of megabytes, which is written as it was.
        var codes = new System.Text.StringBuilder("(C00000002" + 250.ToString("x4"));
        for (int i = 0; i < 250; ++i)
            codes.Append("(" + i.ToString("x4") + "(s" + (3 + i).ToString("x8") + "(VT=0002" + (char)('A' + i / 26) +
                         (char)('A' + i % 26) + ")))");
        var lists = ManagedMetaObject.Create(SharedInEveryPlace(4179, codes + ")"));
        ManagedCallHelper.WriteFile(PathOf("codes.xml"), lists);
        Assert.AreEqual("JP", TextAt(ManagedCallHelper.ReadFile(PathOf("codes.xml")), "[4178].[249]"));
    }

    // The settings are read once in a process, so each form is written by a process of its own.
    [Test]
    public void EachFormThatAnotherProcessWritesIsRead()
    {
        var forms = new[]
        {
            new { Name = "plain", Compress = false, Encrypt = false, Start = "<s>" },
            new { Name = "compressed", Compress = true, Encrypt = false, Start = "ZipAug00" },
            new { Name = "encrypted", Compress = false, Encrypt = true, Start = "3000" },
        };
        foreach (var form in forms)
        {
            try
            {
                ManagedConfiguration.SetValue("ExternalCalls.CompressData", form.Compress);
                ManagedConfiguration.SetValue("ExternalCalls.EncryptData", form.Encrypt);
                Peer.Run(PathOf(form.Name), form.Name);
            }
            finally
            {
                ManagedConfiguration.SetValue("ExternalCalls.CompressData", true);
                ManagedConfiguration.SetValue("ExternalCalls.EncryptData", true);
            }
            Assert.That(File.ReadAllText(PathOf(form.Name)), Is.StringStarting(form.Start), form.Name);
            Assert.AreEqual(form.Name, TextAt(ManagedCallHelper.ReadFile(PathOf(form.Name)), "Text"));
        }
    }

    // Keys nest at most 512 deep, so this one cannot be created.
    private static readonly string KeyTooDeep = string.Join("\\", Enumerable.Repeat("Deep", 600)) + "\\Name";

    private static readonly string WriteFile = "ManagedCallHelper.WriteFile(System.String," + typeof(ManagedMetaObject) + ")";

    private static object[] Failures => new[]
    {
        Failure<SEHException>("ManagedConfiguration.SetValue(System.String,System.String)",
                              () => ManagedConfiguration.SetValue(KeyTooDeep, "x")),
        Failure<SEHException>("ManagedConfiguration.SetValue(System.String,System.Int32)",
                              () => ManagedConfiguration.SetValue(KeyTooDeep, 1)),
        Failure<SEHException>("ManagedConfiguration.FindValue(System.String,System.String@,System.String)", () =>
        {
            string text;
            Assert.That(ManagedConfiguration.SetValue("NeedsSystemPath", "$PATH$file"));
            ManagedConfiguration.FindValue("NeedsSystemPath", out text, "");
        }),
        Failure<SEHException>("ManagedConfiguration.FindValue(System.String,System.Int32@,System.Int32)", () =>
        {
            string registry = PathOf("registry.reg");
            string kept = File.Exists(registry) ? File.ReadAllText(registry) : null;
            File.AppendAllText(registry, "\"Gone\"=-\n");
            try
            {
                int number;
                ManagedConfiguration.FindValue("Missing", out number, 0);
            }
            finally
            {
                if (kept == null)
                    File.Delete(registry);
                else
                    File.WriteAllText(registry, kept);
            }
        }),
        Failure<ArgumentNullException>("ManagedCallHelper.ReadFile(System.String)", () => ManagedCallHelper.ReadFile(null)),
        Failure<SEHException>("ManagedCallHelper.ReadFile(System.String)", () =>
        {
            File.WriteAllText(PathOf("twice.xml"), "<s><a n='x'/><a n='x'/></s>");
            ManagedCallHelper.ReadFile(PathOf("twice.xml"));
        }),
        Failure<ArgumentNullException>(WriteFile, () => ManagedCallHelper.WriteFile(null, ManagedMetaObject.Create())),
        Failure<ArgumentNullException>(WriteFile, () => ManagedCallHelper.WriteFile(PathOf("never"), null)),
        Failure<ObjectDisposedException>(WriteFile, () =>
        {
            var tree = ManagedMetaObject.Create();
            tree.Dispose();
            ManagedCallHelper.WriteFile(PathOf("never"), tree);
        }),
    };

    private static object[] Failure<T>(string method, TestDelegate call) where T : Exception =>
        new object[] { method, typeof(T), call };

    // Each is a failure that callers did not foresee.
    [TestCaseSource(nameof(Failures))]
    public void AFailureIsOfTheKindThatTheDocumentationNames(string method, Type exception, TestDelegate call)
    {
        Assert.Throws(exception, call);
        Assert.That(DocumentedExceptions(method), Has.Member(exception.FullName), method);
    }

    [Test]
    public void AProcedureTakesAndGivesEveryManagedType()
    {
        Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
        Assert.AreEqual("O'BRIEN", ManagedStoredProc.GetStoredProc("o'brien").Name);

        var tree = ManagedMetaObject.Create();
        tree.SetValue("Text", "Grüße €");
        var echo = ManagedStoredProc.GetStoredProc("echo");
        echo.SetSmallInt("s", -5);
        echo.SetBigInt("b", long.MaxValue);
        echo.SetClob("c", tree.ToFastMetaStream());
        Assert.AreEqual(tree.ToFastMetaStream().Length, echo.Invoke());
        Assert.AreEqual(-5, echo.GetSmallInt("s_out"));
        Assert.AreEqual(long.MaxValue, echo.GetBigInt("b_out"));
        Assert.AreEqual("Grüße €", TextAt(echo.GetClobAsMetaObject("c_out"), "Text"));

        echo.SetCharacterWide("c", "日本");
        echo.Invoke();
        Assert.AreEqual("日本6", echo.GetClob("c_out") + echo.GetInteger("result"));
        Assert.Throws<ApplicationException>(() => echo.GetClobAsMetaObject("c_out"));
    }

    [Test]
    public void NamesBeyondAsciiAreFoundByTheirCharacters()
    {
        var names = new[]
        {
            new { Procedure = "MÜNZE", Argument = "GRÖSSE" },
            new { Procedure = "CAFÉ", Argument = "CRÈME" },
            new { Procedure = "PRIX€", Argument = "€" },
            new { Procedure = new string('€', 43), Argument = new string('€', 43) },
            // As C++ finds them: the name as the catalogue holds it, or else its upper case.
            new { Procedure = "ÿÿ", Argument = "ÿ" },
            new { Procedure = "café", Argument = "crème" },
        };
        foreach (var name in names)
        {
            var found = ManagedStoredProc.GetStoredProc(name.Procedure);
            found.SetSmallInt(name.Argument, 12);
            Assert.AreEqual(12, found.Invoke(), name.Procedure);
        }
        Assert.That(MessageOf<SEHException>(() => ManagedStoredProc.GetStoredProc("PRIX€").SetSmallInt("€€", 1)),
                    Is.StringEnding("Stored Procedure:PRIX€, argument '€€' not found"));
        Assert.AreEqual("CAFÉ", ManagedStoredProc.GetStoredProc("café").Name);
        Assert.That(MessageOf<ApplicationException>(() => ManagedStoredProc.GetStoredProc("ŸŸ")),
                    Is.StringEnding("Failed to find ŸŸ stored procedure"));
    }

    [Test]
    public void AProceduresFailuresKeepTheirKind()
    {
        Assert.That(MessageOf<ApplicationException>(() => ManagedStoredProc.GetStoredProc("nope")),
                    Is.StringEnding("Failed to find nope stored procedure"));
        Assert.That(MessageOf<ApplicationException>(() => ManagedStoredProc.GetStoredProc("one_argument").Invoke()),
                    Is.StringContaining("Stored Procedure:ONE_ARGUMENT. Its last two arguments are not"));
        var echo = ManagedStoredProc.GetStoredProc("ECHO");
        Assert.That(MessageOf<SEHException>(() => echo.SetSmallInt("x", 1)), Is.StringEnding("argument 'x' not found"));
        Assert.Throws<SEHException>(() => echo.GetInteger("S"));
        echo.__dtor();
        Assert.Throws<ObjectDisposedException>(() => echo.Invoke());
    }
}

/// <summary>Another process, which writes a document as its settings say.</summary>
public static class Peer
{
    public static void Run(string path, string text)
    {
        var start = new ProcessStartInfo(Assembly.GetExecutingAssembly().Location, path + " " + text)
        {
            UseShellExecute = false,
        };
        using (Process peer = Process.Start(start))
        {
            peer.WaitForExit();
            Assert.AreEqual(0, peer.ExitCode, "the peer's exit code");
        }
    }

    public static void Main(string[] args)
    {
        var tree = ManagedMetaObject.Create();
        tree.SetValue("Text", args[1]);
        ManagedCallHelper.WriteFile(args[0], tree);
    }
}
