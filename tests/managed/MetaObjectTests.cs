using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;
using Corvane.CaddisTools.Shared.UnmanagedWrappers;
using NUnit.Framework;
using static Deployment;

[TestFixture]
public class MetaObjectTests
{
    private static ManagedMetaObject FromBody(string body) => ManagedMetaObject.Create("2001ffffffff0001" + body);

    private static unsafe ManagedMetaObject FromBuffer(string bytes, int length)
    {
        fixed (byte* buffer = Encoding.ASCII.GetBytes(bytes))
            return ManagedMetaObject.Create((sbyte*)buffer, length);
    }

    [Test]
    public void TheAssemblyHasItsKnownIdentity()
    {
        Assert.That(typeof(ManagedMetaObject).Assembly.FullName, Is.StringStarting("Ravelin, Version=1.1.0.0"));
    }

    [Test]
    public void ValuesAreStoredAndReadByPath()
    {
        var tree = ManagedMetaObject.Create();
        Assert.That(tree.SetValue("A.[1].B", "12") && tree.SetValue("N", 2.5));
        Assert.That(tree.SetValue("x") || tree.SetValue("N.B", 1) || tree.SetValue("A.[2000000000]", 1), Is.False);
        Assert.AreEqual("3", TextAt(tree, "N"));
        Assert.AreEqual(2, tree.Length);

        string text;
        double number;
        short small;
        Assert.That(tree.GetValue("A.[1].B", out small) && small == 12);
        foreach (string absent in new[] { "", "A", "A.[0]", "A.(2)", "Missing", "日本" })
        {
            Assert.That(tree.GetValue(absent, out text) || tree.GetValue(absent, out number), Is.False);
            Assert.That(tree.GetValue(absent, out small), Is.False);
            Assert.That(text == "" && small == 12);
        }

        tree.SetValue("T", "no number");
        Assert.That(MessageOf<SEHException>(() => tree.GetValue("T", out number)), Is.StringEnding("cast to float80"));
    }

    [TestCase(32767)]
    [TestCase(-32768)]
    public void AShortReachesBothEndsOfItsRange(double number)
    {
        var tree = ManagedMetaObject.Create();
        tree.SetValue("N", number);
        short value;
        Assert.That(tree.GetValue("N", out value));
        Assert.AreEqual(number, value);
    }

    [TestCase(32767.5, "Value out of Int16 range : N")]
    [TestCase(-32769, "Value out of Int16 range : N")]
    [TestCase(2.5, "Value not a whole number : N")]
    [TestCase(double.NaN, "Value not a whole number : N")]
    public void AShortMustBeWholeAndInRange(double number, string message)
    {
        var tree = ManagedMetaObject.Create();
        tree.SetValue("N", number);
        short value;
        Assert.AreEqual(message, MessageOf<ApplicationException>(() => tree.GetValue("N", out value)));
    }

    [Test]
    public void AStreamIsItsUtf8BytesReadAsWindows1252()
    {
        const string stored = "2001000000480000(S00000001(A000000020001T(s00000003(VT=0009â‚¬í\u00A0½í¸€))))";
        var tree = ManagedMetaObject.Create();
        tree.SetValue("T", "€😀");
        Assert.AreEqual(stored, tree.ToFastMetaStream());

        var everything = new StringBuilder();
        for (int unit = 1; unit <= 0xFFFF; unit += 7)
            everything.Append((char)unit);
        tree.SetValue("T", everything.ToString());
        Assert.AreEqual(everything.ToString(), TextAt(ManagedMetaObject.Create(tree.ToFastMetaStream()), "T"));

        byte[] bytes;
        StringMarshaller.GetUnManagedString("€\u0081日\0cut", out bytes);
        Assert.AreEqual(new byte[] { 0x80, 0x81, (byte)'?' }, bytes);
    }

    [Test]
    public void ATreeComesFromABufferOrAClassPath()
    {
        const string binary = "20000000001d0001(s(VT=\u0001\0x\0))";
        Assert.AreEqual("x", TextAt(FromBuffer(binary, binary.Length), ""));
        Assert.Throws<ApplicationException>(() => FromBuffer(binary, binary.Length - 1));
        Assert.Throws<ApplicationException>(() => FromBuffer(binary, -1));
        const string text = "20010000001d0001(s(VT=0001x))";
        Assert.AreEqual("x", TextAt(FromBuffer(text, text.Length), ""));
        Assert.Throws<ApplicationException>(() => FromBuffer(text, text.Length - 1));

        File.WriteAllText(PathOf("classes"), "Order \"Status\" {TextValue \"new\"}\n");
        Assert.AreEqual("new", TextAt(ManagedMetaObject.Create(PathOf("classes") + "\\Order"), "Status"));
    }

    [TestCase("200", typeof(ApplicationException), "Can't Create ManagedMetaObject")]
    [TestCase("abc", typeof(ApplicationException), "Can't Create ManagedMetaObject")]
    [TestCase("200X", typeof(ApplicationException), "from an unknown buffer type")]
    [TestCase("2001ffffffff0001(S", typeof(ApplicationException), "is only 18 bytes big")]
    [TestCase("2001ffffffff0001(Sx", typeof(SEHException), "assertion *buff==')' failed")]
    [TestCase("no\\such", typeof(ApplicationException), "Failed creating metaObject : no\\such")]
    public void AFailedCreationKeepsItsKindAndItsText(string source, Type exception, string ending)
    {
        Assert.That(Assert.Throws(exception, () => ManagedMetaObject.Create(source)).Message, Is.StringEnding(ending));
        Assert.That(DocumentedExceptions("ManagedMetaObject.Create(System.String)"), Has.Member(exception.FullName));
    }

    // Structures of which each after the first refers to the attribute of the first: a few bytes that copy its name.
    private static string ReferringToOneLongName(int references)
    {
        var body = new System.Text.StringBuilder("0000(S00000001");
        for (int i = 0; i <= references; i++)
        {
            string shared = i == 0 ? "(A00000002ffff" + new string('n', 65535) + "00)" : "(A00000002)";
            body.Append("(A" + (3 + 2 * i).ToString("x8") + "0004" + i.ToString("x4") + "(S" + (4 + 2 * i).ToString("x8") + shared + "))");
        }
        body.Append(')');
        return "2001" + (12 + body.Length).ToString("x8") + body;
    }

    [TestCase(256, null)]
    [TestCase(257, "More than 16777216 characters of names copied for references to attributes")]
    [TestCase(8000, "More than 16777216 characters of names copied for references to attributes")]
    public void CopiesOfTheNameOfAnAttributeReferredToAgainAreLimited(int references, string refusal)
    {
        string stream = ReferringToOneLongName(references);
        if (refusal == null)
        {
            // The writer writes each copy in full.
            string written = ManagedMetaObject.Create(stream).ToFastMetaStream();
            Assert.AreEqual(65535 * (references + 1), written.Length - written.Replace("n", "").Length);
        }
        else
            Assert.That(MessageOf<ApplicationException>(() => ManagedMetaObject.Create(stream)), Is.StringEnding(refusal));
    }

    [Test]
    public void ChildrenAreEnumeratedAndShareTheirTree()
    {
        var tree = FromBody("(S(A0001b(s(VT=0001x)))(A0001a(C0002(0001(S))))(A0001c00))");
        var children = new List<ManagedMetaObject>();
        foreach (ManagedMetaObject child in tree)
            children.Add(child);
        Assert.AreEqual(new[] { "a2True", "b0False", "c0False" }, children.ConvertAll(c => c.Name + c.Length + c.HasChildren()));
        Assert.That(children[1].SetValue("changed"));
        Assert.AreEqual("changed", TextAt(tree, "b"));

        string text;
        Assert.That(children[2].GetValue(out text) || children[2].SetValue("x", "y"), Is.False);
        Assert.Throws<ApplicationException>(() => children[2].GetEnumerator());

        IEnumerator elements = tree.GetEnumerator("a");
        Assert.That(elements.MoveNext() && elements.Current == null);
        elements.Reset();
        Assert.That(elements.MoveNext() && elements.Current != null);
        Assert.That(elements.MoveNext() || elements.MoveNext() || elements.Current != null, Is.False);
        Assert.AreEqual("a", ((ManagedMetaObject)tree.GetEnumerator().Current).Name);

        foreach (string path in new[] { "b", "a.(2)" })
            Assert.AreEqual("Path not a Collection or Structure : " + path, MessageOf<ApplicationException>(() => tree.GetEnumerator(path)));
        Assert.That(MessageOf<ApplicationException>(() => tree.GetEnumerator("z")),
                    Is.StringStarting("Path not found Type:").And.StringEnding("MOXS\r\npath: z"));
    }

    // Each change is a path and the text to store there, or "release" to give up the tree's last handle but the
    // enumerator's. The enumerator has reached its first child when they are made.
    [TestCase("L", new[] { "L.[0]=first" }, new[] { "L.[5000]=last", "L=replaced", "release" }, 5001, "=first =last")]
    [TestCase("S", new[] { "S.b=b" }, new[] { "S.a=a", "S.d=d", "S.c=c" }, 3, "b=b c=c d=d")]
    [TestCase("S", new[] { "S.a=a", "S.b=b" }, new[] { "S.a=changed", "release" }, 2, "a=changed b=b")]
    [TestCase("S", new[] { "S.a=a", "S.b=b" }, new[] { "S=replaced", "release" }, 2, "a=a b=b")]
    public void AnEnumeratorOutlivesChangesToItsTree(string walked, string[] before, string[] changes, int count, string seen)
    {
        var tree = ManagedMetaObject.Create();
        foreach (string change in before)
            Assert.That(tree.SetValue(change.Split('=')[0], change.Split('=')[1]));
        IEnumerator children = tree.GetEnumerator(walked);
        Assert.That(children.MoveNext());
        foreach (string change in changes)
        {
            if (change == "release")
                tree.Dispose();
            else
                Assert.That(tree.SetValue(change.Split('=')[0], change.Split('=')[1]));
        }

        var texts = new List<string>();
        int steps = 0;
        do
        {
            steps++;
            var child = (ManagedMetaObject)children.Current;
            if (child != null)
                texts.Add(child.Name + "=" + TextAt(child, ""));
        } while (children.MoveNext());
        Assert.AreEqual(count, steps);
        Assert.AreEqual(seen, string.Join(" ", texts));
    }

    [Test]
    public void AReleasedObjectAndANullArgumentAreRefused()
    {
        var tree = ManagedMetaObject.Create();
        var twin = ManagedMetaObject.Create(tree.UnmanagedMetaObject(), "twin");
        Assert.Throws<ArgumentNullException>(() => tree.SetValue(null, "x"));
        Assert.Throws<ArgumentNullException>(() => ManagedMetaObject.Create((string)null));
        tree.SetValue("A", "kept");
        tree.__dtor();
        tree.Dispose();

        Assert.Throws<ObjectDisposedException>(() => tree.HasChildren());
        Assert.Throws<ObjectDisposedException>(() => ManagedCallHelper.WriteFile(PathOf("never"), tree));
        Assert.AreEqual("ManagedMetaObject has no underlying MetaObject", MessageOf<Exception>(() => tree.ToFastMetaStream()));
        Assert.AreEqual("twin kept", twin.Name + " " + TextAt(twin, "A"));
    }
}
